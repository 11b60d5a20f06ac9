/*
 * Draws a ring in the given colour around each listed system by writing device pixels of the
 * picture's image directly, then flags the picture as changed. The ring's pixel outline is worked
 * out once and then offset for each system.
 */
#include "view/marks.h"

#include "toolkit/controls.h"
#include "toolkit/twips.h"

#include <cmath>
#include <vector>

void DrawMarks(PictureBox& pic, std::span<const int32_t> systems, const ScreenPositions& at, uint32_t color)
{
    // An empty list returns before the picture is touched, so no change is flagged.
    if (systems.empty())
        return;
    QImage& img = pic.image();
    const int w = img.width(), h = img.height();
    auto* const bits = reinterpret_cast<QRgb*>(img.bits());
    const qsizetype stride = img.bytesPerLine() / qsizetype(sizeof(QRgb));
    const QRgb c = PictureBox::ToQRgb(color);
    // The marker's outline, as the selection shape draws it: its box is the
    // logical pixels holding the twips, scaled to device pixels.
    const double dpr = pic.devicePixelsPerTwip() * twips::PerPixel;
    const int size = int(std::lround(twips::ToPixel(60) * dpr));
    const std::vector<QPoint> outline = EllipseOutline(size, size);
    for (const int32_t s : systems) {
        const auto i = size_t(s);
        const int32_t x = at.x(i), y = at.y(i);
        const int starX = pic.toDevice(x), starY = pic.toDevice(y);
        // Casting to unsigned turns a negative coordinate into a huge one, so one comparison per
        // axis skips stars off either side.
        if (unsigned(starX) >= unsigned(w) || unsigned(starY) >= unsigned(h))
            continue;
        const int left = int(std::lround(twips::ToPixel(x - 30.0) * dpr));
        const int top = int(std::lround(twips::ToPixel(y - 30.0) * dpr));
        for (const QPoint& p : outline) {
            const int px = left + p.x(), py = top + p.y();
            if (unsigned(px) < unsigned(w) && unsigned(py) < unsigned(h))
                bits[py * stride + px] = c;
        }
    }
    pic.changed();
}
