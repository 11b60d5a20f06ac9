#include "view/viewstate.h"

#include "toolkit/convert.h"

void ProjectSystems(std::vector<SolarSystem>& systems, const ViewState& v, float width, float height)
{
    const double zoom = v.zoom;
    // The horizontal centre keeps its fraction; the vertical one is a whole twip.
    const double cx = double(width / 2) + double(v.offsetX) * zoom;
    const double cy = double(conv::ToInt32Saturated(double(height / 2) + double(v.offsetY) * zoom));
    for (SolarSystem& s : systems) {
        s.screenX = conv::ToInt32Saturated(cx + double(s.mapX) * zoom);
        s.screenY = conv::ToInt32Saturated(double(s.mapY) * zoom + cy);
    }
}
