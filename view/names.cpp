#include "view/names.h"

#include "view/colors.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace {

// Cells of the occupancy grid, device pixels square. A name takes every cell
// its box touches, so names keep a little apart and a test costs a few bytes.
constexpr int Cell = 4;

// The next code point of UTF-8 text; a byte that does not start a well-formed
// sequence stands for itself.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char b = *p++;
    if (b < 0x80)
        return b;
    int more = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? (b < 0xF0 ? 2 : -1) : b >= 0xC2 ? 1 : -1;
    if (more < 0 || end - p < more)
        return b;
    char32_t cp = b & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return b;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    // Overlong forms and surrogates are not well formed.
    if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return b;
    p += more;
    return cp;
}

// The device pixel of a twip position: floor(t * scale), as the map's stars,
// without a library call per star.
inline int toDevice(int32_t t, double scale)
{
    const double d = double(t) * scale;
    const auto i = static_cast<int64_t>(d);
    return static_cast<int>(d < double(i) ? i - 1 : i);
}

} // namespace

class NameFont {
public:
    struct Glyph {
        int advance = 0;
        uint32_t first = 0, count = 0; // its pixels in pixels()
        int minDx = 0, maxDx = -1;      // the columns they reach, from the pen
    };
    struct Pixel {
        int16_t dx, dy; // from the pen position at the box's top
    };

    explicit NameFont(int pixelSize) : m_pixelSize(pixelSize)
    {
        m_font = QGuiApplication::font();
        m_font.setPixelSize(pixelSize);
        // Whole pixels in one colour: the star's colour exactly, and no blending to do.
        m_font.setStyleStrategy(QFont::NoAntialias);
        const QFontMetrics fm(m_font);
        m_height = std::max(1, fm.height());
        m_ascent = fm.ascent();
        m_ascii.fill(-1);
    }

    int pixelSize() const { return m_pixelSize; }
    int height() const { return m_height; }
    const std::vector<Pixel>& pixels() const { return m_pixels; }

    const Glyph& glyph(char32_t cp)
    {
        if (cp < 128) {
            int32_t& slot = m_ascii[cp];
            if (slot < 0)
                slot = make(cp);
            return m_glyphs[size_t(slot)];
        }
        auto it = m_other.find(cp);
        if (it == m_other.end())
            it = m_other.emplace(cp, make(cp)).first;
        return m_glyphs[size_t(it->second)];
    }

private:
    int32_t make(char32_t cp)
    {
        Glyph g;
        g.first = uint32_t(m_pixels.size());
        // Control characters take no room and show nothing.
        if (cp >= 0x20 && cp != 0x7F) {
            const QString text = QString::fromUcs4(&cp, 1);
            const QFontMetrics fm(m_font);
            g.advance = std::max(0, fm.horizontalAdvance(text));
            // Room either side for parts that reach beyond the advance.
            const int pad = m_pixelSize;
            QImage img(g.advance + 2 * pad, m_height, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            {
                QPainter p(&img);
                p.setFont(m_font);
                p.setPen(Qt::white);
                p.drawText(pad, m_ascent, text);
            }
            for (int y = 0; y < img.height(); ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(row[x]) >= 128)
                        m_pixels.push_back({int16_t(x - pad), int16_t(y)});
            }
        }
        g.count = uint32_t(m_pixels.size()) - g.first;
        for (uint32_t k = g.first; k < g.first + g.count; ++k) {
            g.minDx = k == g.first ? m_pixels[k].dx : std::min<int>(g.minDx, m_pixels[k].dx);
            g.maxDx = k == g.first ? m_pixels[k].dx : std::max<int>(g.maxDx, m_pixels[k].dx);
        }
        m_glyphs.push_back(g);
        return int32_t(m_glyphs.size() - 1);
    }

    int m_pixelSize;
    QFont m_font;
    int m_height = 1, m_ascent = 0;
    std::array<int32_t, 128> m_ascii{};
    std::unordered_map<char32_t, int32_t> m_other;
    std::vector<Glyph> m_glyphs;
    std::vector<Pixel> m_pixels;
};

NameLabels::NameLabels() = default;
NameLabels::~NameLabels() = default;

int NameLabels::TextWidth(std::string_view name)
{
    if (!m_font)
        m_font = std::make_unique<NameFont>(FontPixels);
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    const auto* end = p + name.size();
    int width = 0;
    while (p < end)
        width += m_font->glyph(nextCodePoint(p, end)).advance;
    return width;
}

const std::vector<NameBox>& NameLabels::Place(const std::vector<SolarSystem>& systems, const ScreenPositions& screen,
                                              double devicePixelsPerTwip, int imageWidth, int imageHeight,
                                              int32_t selected, int32_t hovered)
{
    m_boxes.clear();
    const int W = imageWidth, H = imageHeight;
    if (W <= 0 || H <= 0 || systems.empty())
        return m_boxes;
    const double dpr = devicePixelsPerTwip * 15;
    const int fontPixels = std::max(6, int(std::lround(FontPixels * dpr)));
    if (!m_font || m_font->pixelSize() != fontPixels)
        m_font = std::make_unique<NameFont>(fontPixels);
    const int h = m_font->height();
    const int gap = std::max(2, int(std::lround(3 * dpr)));
    const int gw = (W + Cell - 1) / Cell, gh = (H + Cell - 1) / Cell;
    m_grid.assign(size_t(gw) * size_t(gh), 0);

    const auto columnFree = [&](int cx, int cy0, int cy1) {
        for (int cy = cy0; cy <= cy1; ++cy)
            if (m_grid[size_t(cy) * size_t(gw) + size_t(cx)])
                return false;
        return true;
    };
    const auto boxFree = [&](int left, int width, int cy0, int cy1) {
        const int cx0 = left / Cell, cx1 = (left + width - 1) / Cell;
        for (int cx = cx0; cx <= cx1; ++cx)
            if (!columnFree(cx, cy0, cy1))
                return false;
        return true;
    };
    const size_t n = std::min(systems.size(), screen.size());
    const int32_t* xs = screen.xs();
    const int32_t* ys = screen.ys();
    const auto tryPlace = [&](size_t i) {
        const int sx = toDevice(xs[i], devicePixelsPerTwip);
        const int sy = toDevice(ys[i], devicePixelsPerTwip);
        if (unsigned(sx) >= unsigned(W) || unsigned(sy) >= unsigned(H))
            return;
        const int top = sy - h / 2;
        if (top < 0 || top + h > H)
            return;
        const int cy0 = top / Cell, cy1 = (top + h - 1) / Cell;
        // The cells next to the star on either side decide most cases before
        // the name is measured.
        const int rightLeft = sx + 1 + gap, leftRight = sx - gap; // box starts / ends (exclusive) there
        const bool rightOpen = rightLeft < W && columnFree(rightLeft / Cell, cy0, cy1);
        const bool leftOpen = leftRight > 0 && columnFree((leftRight - 1) / Cell, cy0, cy1);
        if (!rightOpen && !leftOpen)
            return;
        const std::string& name = systems[i].name;
        if (name.empty())
            return;
        const int w = TextWidth(name);
        if (w <= 0)
            return;
        int left;
        if (rightOpen && rightLeft + w <= W && boxFree(rightLeft, w, cy0, cy1))
            left = rightLeft;
        else if (leftOpen && leftRight - w >= 0 && boxFree(leftRight - w, w, cy0, cy1))
            left = leftRight - w;
        else
            return;
        for (int cy = cy0; cy <= cy1; ++cy)
            std::fill_n(m_grid.begin() + ptrdiff_t(size_t(cy) * size_t(gw) + size_t(left / Cell)),
                        (left + w - 1) / Cell - left / Cell + 1, uint8_t(1));
        m_boxes.push_back({int32_t(i), left, top, w, h});
    };

    const bool hasSelected = selected >= 0 && size_t(selected) < n;
    const bool hasHovered = hovered >= 0 && size_t(hovered) < n && hovered != selected;
    if (hasSelected)
        tryPlace(size_t(selected));
    if (hasHovered)
        tryPlace(size_t(hovered));
    for (size_t i = 0; i < n; ++i) {
        if (!(hasSelected && i == size_t(selected)) && !(hasHovered && i == size_t(hovered)))
            tryPlace(i);
    }
    return m_boxes;
}

void NameLabels::Draw(QImage& img, const std::vector<SolarSystem>& systems, int starDisplay)
{
    if (m_boxes.empty() || !m_font)
        return;
    const int W = img.width(), H = img.height();
    const qsizetype stride = img.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb* bits = reinterpret_cast<QRgb*>(img.bits());
    const QRgb defaultColour = PictureBox::ToQRgb(DefaultStarColor);
    for (const NameBox& b : m_boxes) {
        const SolarSystem& s = systems[size_t(b.system)];
        const QRgb c = starDisplay == 1   ? PictureBox::ToQRgb(StarColor(s.luminosity, 0))
                       : starDisplay == 2 ? PictureBox::ToQRgb(StarColor(s.security, 1))
                                          : defaultColour;
        const int x0 = std::max(0, b.left), x1 = std::min(W, b.left + b.width);
        const int y0 = std::max(0, b.top), y1 = std::min(H, b.top + b.height);
        const auto* p = reinterpret_cast<const unsigned char*>(s.name.data());
        const auto* end = p + s.name.size();
        int pen = b.left;
        while (p < end) {
            const NameFont::Glyph& g = m_font->glyph(nextCodePoint(p, end));
            const std::vector<NameFont::Pixel>& pixels = m_font->pixels(); // after glyph(), which may add
            const bool whole = pen + g.minDx >= x0 && pen + g.maxDx < x1 && y0 == b.top && y1 == b.top + b.height;
            if (whole) {
                // Every pixel of the glyph lies in the box: its rows are the box's.
                QRgb* origin = bits + qsizetype(b.top) * stride + pen;
                for (uint32_t k = g.first; k < g.first + g.count; ++k)
                    origin[qsizetype(pixels[k].dy) * stride + pixels[k].dx] = c;
            } else {
                for (uint32_t k = g.first; k < g.first + g.count; ++k) {
                    const int x = pen + pixels[k].dx, y = b.top + pixels[k].dy;
                    if (x >= x0 && x < x1 && y >= y0 && y < y1)
                        bits[qsizetype(y) * stride + x] = c;
                }
            }
            pen += g.advance;
        }
    }
}

void DrawNames(PictureBox& pic, NameLabels& labels, const std::vector<SolarSystem>& systems, const ScreenPositions& screen,
               int starDisplay, int32_t selected, int32_t hovered)
{
    QImage& img = pic.image();
    labels.Place(systems, screen, pic.devicePixelsPerTwip(), img.width(), img.height(), selected, hovered);
    labels.Draw(img, systems, starDisplay);
    pic.changed();
}
