#include "view/routedrawing.h"

#include "toolkit/twips.h"

#include <QPainter>

#include <cstdlib>

void DrawRoute(PictureBox& pic, std::span<const int32_t> route, std::span<const int32_t> waypoints,
               const int32_t* x, const int32_t* y)
{
    QImage& img = pic.image();
    const QRgb c = PictureBox::ToQRgb(RouteColor);
    for (size_t i = 1; i < route.size(); ++i) {
        const int32_t a = route[i - 1], b = route[i];
        const int x1 = pic.toDevice(x[a]), y1 = pic.toDevice(y[a]);
        const int x2 = pic.toDevice(x[b]), y2 = pic.toDevice(y[b]);
        PictureBox::LinePx(img, x1, y1, x2, y2, c);
        // The second pixel of width lies across the line's run: below a mostly
        // level segment, beside a mostly upright one.
        if (std::abs(x2 - x1) >= std::abs(y2 - y1))
            PictureBox::LinePx(img, x1, y1 + 1, x2, y2 + 1, c);
        else
            PictureBox::LinePx(img, x1 + 1, y1, x2 + 1, y2, c);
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
