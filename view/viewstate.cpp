#include "view/viewstate.h"

#include "toolkit/convert.h"

#include <algorithm>

Projection::Projection(const ViewState& v, float width, float height)
    : zoom(v.zoom),
      // The horizontal centre keeps its fraction; the vertical one is a whole twip.
      cx(double(width / 2) + double(v.offsetX) * v.zoom),
      cy(double(conv::ToInt32Saturated(double(height / 2) + double(v.offsetY) * v.zoom)))
{
}

int32_t Projection::x(double mapX) const { return conv::ToInt32Saturated(cx + mapX * zoom); }

int32_t Projection::y(double mapY) const { return conv::ToInt32Saturated(mapY * zoom + cy); }

void ProjectSystems(const std::vector<SolarSystem>& systems, const ViewState& v, float width, float height,
                    ScreenPositions& out)
{
    const Projection p(v, width, height);
    const double zoom = p.zoom, cx = p.cx, cy = p.cy;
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

void ProjectSystems(std::span<const int32_t> mapXs, std::span<const int32_t> mapYs, const ViewState& v,
                    float width, float height, ScreenPositions& out)
{
    const Projection p(v, width, height);
    const double zoom = p.zoom, cx = p.cx, cy = p.cy;
    const size_t n = std::min(mapXs.size(), mapYs.size());
    out.resize(n);
    const int32_t* mx = mapXs.data();
    const int32_t* my = mapYs.data();
    int32_t* xs = out.xs();
    int32_t* ys = out.ys();
    for (size_t i = 0; i < n; ++i) {
        xs[i] = conv::ToInt32Saturated(cx + double(mx[i]) * zoom);
        ys[i] = conv::ToInt32Saturated(double(my[i]) * zoom + cy);
    }
}
