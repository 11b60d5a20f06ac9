#include "view/routedrawing.h"

#include "toolkit/twips.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
        p.setBrush(Qt::NoBrush);
        const int size = twips::ToPixel(60);
        for (int32_t w : waypoints) {
            const int left = twips::ToPixel(x[w] - 30.0), top = twips::ToPixel(y[w] - 30.0);
            p.drawEllipse(QRectF(left + 0.5, top + 0.5, size - 1.0, size - 1.0));
        }
    }
    pic.changed();
}
