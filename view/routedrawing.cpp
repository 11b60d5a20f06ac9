#include "view/routedrawing.h"

#include "toolkit/twips.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

void DrawRoute(PictureBox& pic, std::span<const int32_t> route, std::span<const int32_t> waypoints,
               const int32_t* x, const int32_t* y)
{
    QImage& img = pic.image();
    const QRgb c = PictureBox::ToQRgb(RouteColor);
    // Two logical pixels wide, so also two on a high-density screen; each
    // segment is that many one-pixel lines side by side across its run: stacked
    // for a mostly level segment, beside each other for a mostly upright one.
    const int width = std::max(2, int(std::lround(2 * twips::PerPixel * pic.devicePixelsPerTwip())));
    const int first = -(width - 1) / 2;
    for (size_t i = 1; i < route.size(); ++i) {
        const int32_t a = route[i - 1], b = route[i];
        const int x1 = pic.toDevice(x[a]), y1 = pic.toDevice(y[a]);
        const int x2 = pic.toDevice(x[b]), y2 = pic.toDevice(y[b]);
        const bool level = std::abs(x2 - x1) >= std::abs(y2 - y1);
        for (int k = first; k < first + width; ++k) {
            const int dx = level ? 0 : k, dy = level ? k : 0;
            PictureBox::LinePx(img, x1 + dx, y1 + dy, x2 + dx, y2 + dy, c);
        }
    }
    if (!waypoints.empty()) {
        // The selection marker is a 60 x 60 twips shape whose outline is the
        // ellipse inside its pixel box; each ring is that outline, in solid
        // pixels so every one of them has the route's colour.
        QPainter p(&img);
        p.setPen(QPen(QColor(c), 1));
        auto ring = [&](int32_t w, double diameter, bool filled) {
            p.setBrush(filled ? QBrush(QColor(c)) : QBrush(Qt::NoBrush));
            const int size = twips::ToPixel(diameter);
            const int left = twips::ToPixel(x[w] - diameter / 2), top = twips::ToPixel(y[w] - diameter / 2);
            p.drawEllipse(QRectF(left + 0.5, top + 0.5, size - 1.0, size - 1.0));
        };
        for (size_t k = 1; k + 1 < waypoints.size(); ++k)
            ring(waypoints[k], 60, false);
        // The ends last, so a waypoint visited again in between cannot hide them.
        if (waypoints.size() > 1)
            ring(waypoints.back(), 60, true);
        ring(waypoints.front(), 120, false);
    }
    pic.changed();
}

void DrawReach(PictureBox& pic, std::span<const int32_t> systems, const int32_t* x, const int32_t* y)
{
    if (systems.empty())
        return;
    QImage& img = pic.image();
    const QRgb c = PictureBox::ToQRgb(RouteColor);
    // The ring's pixels, drawn once as the route's rings are drawn, relative
    // to the top-left device pixel of its box.
    const double dpr = img.devicePixelRatio();
    const int size = twips::ToPixel(60);
    QImage stamp(int(std::ceil((size + 1) * dpr)), int(std::ceil((size + 1) * dpr)), QImage::Format_RGB32);
    stamp.setDevicePixelRatio(dpr);
    stamp.fill(Qt::black);
    {
        QPainter p(&stamp);
        p.setPen(QPen(Qt::white, 1));
        p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    }
    std::vector<std::pair<int, int>> dots;
    for (int sy = 0; sy < stamp.height(); ++sy)
        for (int sx = 0; sx < stamp.width(); ++sx)
            if (stamp.pixel(sx, sy) != qRgb(0, 0, 0))
                dots.emplace_back(sx, sy);

    const int w = img.width(), h = img.height();
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int32_t s : systems) {
        const int left = int(std::lround(twips::ToPixel(x[s] - 30.0) * dpr));
        const int top = int(std::lround(twips::ToPixel(y[s] - 30.0) * dpr));
        if (left >= w || top >= h || left + stamp.width() <= 0 || top + stamp.height() <= 0)
            continue;
        for (auto [dx, dy] : dots) {
            const int px = left + dx, py = top + dy;
            if (unsigned(px) < unsigned(w) && unsigned(py) < unsigned(h))
                reinterpret_cast<QRgb*>(bits + py * stride)[px] = c;
        }
    }
    pic.changed();
}
