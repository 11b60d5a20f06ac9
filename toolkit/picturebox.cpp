#include "toolkit/picturebox.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent)
{
    // The image covers the whole widget, so Qt need not paint a background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ensureImage();
}

void PictureBox::setBackColor(uint32_t rgb)
{
    m_back = rgb;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(ToQRgb(rgb)));
    setPalette(pal);
}

int PictureBox::toDevice(double t) const { return static_cast<int>(std::floor(t * m_scale)); }

void PictureBox::ensureImage()
{
    const qreal dpr = devicePixelRatioF();
    const QSize want(std::max(1, int(std::lround(width() * dpr))), std::max(1, int(std::lround(height() * dpr))));
    m_scale = dpr / 15.0;
    if (m_image.size() == want && m_image.devicePixelRatio() == dpr)
        return;
    // Keep what was drawn where it still fits, like a growing canvas.
    QImage next(want, QImage::Format_RGB32);
    next.fill(ToQRgb(m_back));
    if (!m_image.isNull()) {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_image);
    }
    next.setDevicePixelRatio(dpr);
    m_image = std::move(next);
}

void PictureBox::Cls()
{
    flushDrawing();
    ensureImage();
    m_image.fill(ToQRgb(m_back));
    if (!m_drawingPending)
        ++m_clsCount;
    update();
}

void PictureBox::setPendingDrawing(std::function<void()> draw)
{
    m_pending = std::move(draw);
    ++m_clsCount;
    update();
}

void PictureBox::flushDrawing() const
{
    if (!m_pending)
        return;
    // Taken out first: the drawing reads the image and clears it itself.
    const std::function<void()> draw = std::move(m_pending);
    m_pending = nullptr;
    m_drawingPending = true;
    try {
        draw();
    } catch (...) {
        m_drawingPending = false;
        throw;
    }
    m_drawingPending = false;
}

void PictureBox::Line(double x1, double y1, double x2, double y2, uint32_t rgb)
{
    flushDrawing();
    const int px1 = toDevice(x1), py1 = toDevice(y1), px2 = toDevice(x2), py2 = toDevice(y2);
    LinePx(m_image, px1, py1, px2, py2, ToQRgb(rgb));
    updateDevice(std::min(px1, px2), std::min(py1, py2), std::max(px1, px2), std::max(py1, py2));
}

void PictureBox::PSet(double x, double y, uint32_t rgb)
{
    flushDrawing();
    const int px = toDevice(x), py = toDevice(y);
    PSetPx(m_image, px, py, ToQRgb(rgb));
    updateDevice(px, py, px, py);
}

void PictureBox::updateDevice(int left, int top, int right, int bottom)
{
    // Device pixels to the widget's logical pixels that cover them, clipped
    // to the widget; nothing of the image outside it shows anyway.
    const double dpr = m_image.devicePixelRatio();
    const auto clamp = [](double v, int hi) { return int(std::clamp(v, 0.0, double(hi))); };
    const int l = clamp(std::floor(left / dpr), width()), t = clamp(std::floor(top / dpr), height());
    const int r = clamp(std::ceil((double(right) + 1) / dpr), width());
    const int b = clamp(std::ceil((double(bottom) + 1) / dpr), height());
    if (r > l && b > t)
        update(QRect(l, t, r - l, b - t));
}

namespace {

// One-pixel line by exact integer stepping along the major axis: the pixel at
// step i lies at minor offset round(i * minorLen / majorLen), halves away from
// the start. Steps outside the image are skipped arithmetically, so a line
// between far-away points costs no more than the part that crosses the image.
template <bool Checked>
void stepLine(QRgb* bits, int64_t stride, int64_t w, int64_t h, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
              QRgb c)
{
    const int64_t adx = x2 >= x1 ? x2 - x1 : x1 - x2, ady = y2 >= y1 ? y2 - y1 : y1 - y2;
    const int64_t sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    const bool xMajor = adx >= ady;
    const int64_t M = xMajor ? adx : ady, m = xMajor ? ady : adx;
    const int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
    const int64_t sa = xMajor ? sx : sy, sb = xMajor ? sy : sx;
    const int64_t alim = xMajor ? w : h, blim = xMajor ? h : w;

    int64_t lo = 0, hi = M;
    if constexpr (Checked) {
        // Steps whose major coordinate is inside.
        if (sa > 0) { lo = std::max(lo, -a1); hi = std::min(hi, alim - 1 - a1); }
        else { lo = std::max(lo, a1 - (alim - 1)); hi = std::min(hi, a1); }
        // Steps whose minor coordinate is inside, widened by a margin for rounding.
        if (m > 0) {
            const double k = double(M) / double(m);
            double flo, fhi;
            if (sb > 0) { flo = (-2.0 - double(b1)) * k; fhi = (double(blim) + 1.0 - double(b1)) * k; }
            else { flo = (double(b1) - double(blim) - 1.0) * k; fhi = (double(b1) + 2.0) * k; }
            if (flo > double(lo)) lo = flo > double(M) ? M + 1 : int64_t(flo);
            if (fhi < double(hi)) hi = fhi < 0 ? -1 : int64_t(fhi) + 1;
        }
        if (lo > hi)
            return;
    }
    const int64_t twoM = 2 * M, twoMinor = 2 * m;
    int64_t r = M, b = b1;
    if (lo > 0) {
        // Start part-way along: the minor offset and remainder after lo steps.
        const __int128 num = __int128(2) * lo * m + M;
        r = int64_t(num % twoM);
        b = b1 + sb * int64_t(num / twoM);
    }
    int64_t a = a1 + sa * lo;
    for (int64_t i = lo; i <= hi; ++i) {
        const int64_t x = xMajor ? a : b, y = xMajor ? b : a;
        if (!Checked || (uint64_t(x) < uint64_t(w) && uint64_t(y) < uint64_t(h)))
            bits[y * stride + x] = c;
        a += sa;
        r += twoMinor;
        if (r >= twoM) { r -= twoM; b += sb; }
    }
}

} // namespace

void PictureBox::LinePx(QImage& img, int x1, int y1, int x2, int y2, QRgb c)
{
    const int w = img.width(), h = img.height();
    if (w <= 0 || h <= 0)
        return;
    if ((x1 < 0 && x2 < 0) || (x1 >= w && x2 >= w) || (y1 < 0 && y2 < 0) || (y1 >= h && y2 >= h))
        return;
    auto* bits = reinterpret_cast<QRgb*>(img.bits());
    const int64_t stride = img.bytesPerLine() / 4;
    const bool inside = unsigned(x1) < unsigned(w) && unsigned(x2) < unsigned(w) && unsigned(y1) < unsigned(h) &&
                        unsigned(y2) < unsigned(h);
    if (inside)
        stepLine<false>(bits, stride, w, h, x1, y1, x2, y2, c);
    else
        stepLine<true>(bits, stride, w, h, x1, y1, x2, y2, c);
}

void PictureBox::paintEvent(QPaintEvent* e)
{
    // A drawing still waiting is drawn whole; the region to paint stays as asked.
    flushDrawing();
    QPainter p(this);
    p.drawImage(e->rect().topLeft(), m_image, QRectF(e->rect().topLeft() * m_image.devicePixelRatio(),
                                                     e->rect().size() * m_image.devicePixelRatio()));
}

void PictureBox::resizeEvent(QResizeEvent*)
{
    // What was drawn for the old size is kept where it fits, as before.
    flushDrawing();
    ensureImage();
}
