#include "view/viewstate.h"

#include "toolkit/convert.h"

void ProjectSystems(const std::vector<SolarSystem>& systems, const ViewState& v, float width, float height,
                    ScreenPositions& out)
{
    const double zoom = v.zoom;
    // The horizontal centre keeps its fraction; the vertical one is a whole twip.
    const double cx = double(width / 2) + double(v.offsetX) * zoom;
    const double cy = double(conv::ToInt32Saturated(double(height / 2) + double(v.offsetY) * zoom));
    const size_t n = systems.size();
    out.resize(n);
    const SolarSystem* s = systems.data();
    int32_t* xs = out.xs();
    int32_t* ys = out.ys();
    for (size_t i = 0; i < n; ++i) {
        xs[i] = conv::ToInt32Saturated(cx + double(s[i].mapX) * zoom);
        ys[i] = conv::ToInt32Saturated(double(s[i].mapY) * zoom + cy);
    }
}
