#pragma once
// Two independent ways to know which pixels a line sets, for comparing with
// what is drawn: the step i along the longer axis sits at round(i * minor /
// major) along the shorter one, halves away from the start.
#include <QImage>

#include <cstdint>
#include <cstdlib>

namespace linereference {

// The textbook incremental line, one pixel per step, no clipping: plot(x, y)
// for every pixel from the first end to the second.
template <class Plot>
void bresenham(int64_t x1, int64_t y1, int64_t x2, int64_t y2, Plot plot)
{
    const int64_t adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
    const int64_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    int64_t x = x1, y = y1;
    if (adx >= ady) {
        int64_t e = 2 * ady - adx;
        for (int64_t i = 0; i <= adx; ++i) {
            plot(x, y);
            if (e >= 0) { y += sy; e -= 2 * adx; }
            e += 2 * ady;
            x += sx;
        }
    } else {
        int64_t e = 2 * adx - ady;
        for (int64_t i = 0; i <= ady; ++i) {
            plot(x, y);
            if (e >= 0) { x += sx; e -= 2 * ady; }
            e += 2 * adx;
            y += sy;
        }
    }
}

// The same pixels by the closed formula, visiting only the rows or columns of
// a w x h picture, so the ends may be anywhere in the 32-bit range.
template <class Plot>
void crossing(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t w, int64_t h, Plot plot)
{
    const int64_t adx = std::abs(x2 - x1), ady = std::abs(y2 - y1);
    const int64_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    const bool xMajor = adx >= ady;
    const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1, sa = xMajor ? sx : sy, sb = xMajor ? sy : sx;
    const int64_t alim = xMajor ? w : h;
    for (int64_t a = 0; a < alim; ++a) {
        const int64_t i = (a - a1) * sa;
        if (i < 0 || i > major)
            continue;
        const int64_t d = major == 0 ? 0 : int64_t((__int128(2) * i * minor + major) / (__int128(2) * major));
        const int64_t b = b1 + sb * d;
        const int64_t x = xMajor ? a : b, y = xMajor ? b : a;
        if (x >= 0 && x < w && y >= 0 && y < h)
            plot(x, y);
    }
}

inline QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 0));
    return img;
}

} // namespace linereference
