/*
 * Places system names beside their stars on a grid of 4-pixel cells, then paints them into the
 * picture's image. Place first takes the cells of the boxes to keep clear and of the route line.
 * It then tries the prioritised systems and then the rest in brightness order, recording each
 * accepted box and its text in m_boxes and m_texts. Draw reads those two vectors by position, so
 * it must follow Place with the same catalogue. The brightness order and the text widths are
 * cached by catalogue address and size (widths also by font size) until ForgetCatalogue drops
 * them.
 */
#include "view/names.h"

#include "toolkit/displayname.h"
#include "view/colors.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Cells of the occupancy grid, device pixels square. A name takes every cell
// its box touches, so names keep a little apart and a test costs a few bytes.
constexpr int Cell = 4;

// The device pixel of a twip position: floor(t * scale), as the map's stars,
// without a library call per star.
inline int toDevice(int32_t t, double scale)
{
    // Truncation goes toward zero, so a negative non-integer comes out one too high and is
    // lowered: d = -2.5 gives i = -2, then -3; d = 2.5 gives 2.
    const double d = double(t) * scale;
    const auto i = static_cast<int64_t>(d);
    return static_cast<int>(d < double(i) ? i - 1 : i);
}

inline double toDeviceExact(int32_t t, double scale) { return std::floor(double(t) * scale); }

// Brighter first; a luminosity that is no number after every number.
bool brighter(double a, double b)
{
    // Two non-numbers compare as equal, so the stable sort keeps them in index order after every
    // number.
    if (std::isnan(b))
        return !std::isnan(a);
    return !std::isnan(a) && a > b;
}

// Clips the segment to the box [lo, hi] on both axes (Liang-Barsky); false
// when nothing of it is inside.
bool clip(double& x1, double& y1, double& x2, double& y2, double loX, double loY, double hiX, double hiY)
{
    // t0 and t1 bound the part of the segment still inside, as fractions of it from the first end.
    // Example: x from -10 to 10 with loX = 0 gives p = -20, q = -10 and r = 0.5, so the segment
    // now starts halfway, at x = 0.
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - loX, hiX - x1, y1 - loY, hiY - y1};
    for (int k = 0; k < 4; ++k) {
        // A zero p means the segment runs parallel to that edge: it is wholly outside when q is
        // negative, and otherwise that edge cannot cut it.
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double r = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    // The new start is held aside because the new end is worked out from the old start.
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    return true;
}

} // namespace

NameLabels::NameLabels() = default;
NameLabels::~NameLabels() = default;

void NameLabels::setFont(int pixelSize)
{
    // m_fontPixels starts at 0, so the first call always builds the font; the same size again
    // keeps the font and its metrics.
    if (pixelSize == m_fontPixels)
        return;
    m_font = QGuiApplication::font();
    m_font.setPixelSize(pixelSize);
    // Whole pixels in one colour: the star's colour exactly, and no blending to do.
    m_font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(m_font);
    m_height = std::max(1, fm.height());
    m_ascent = fm.ascent();
    m_fontPixels = pixelSize;
}

int NameLabels::TextWidth(std::string_view name)
{
    if (m_fontPixels == 0)
        setFont(FontPixels);
    return std::max(0, QFontMetrics(m_font).horizontalAdvance(text::DisplayName(name)));
}

const std::vector<int32_t>& NameLabels::brightnessOrder(const std::vector<SolarSystem>& systems)
{
    // The catalogue is read-only after its load: its order stays as it is.
    if (m_orderOf != systems.data() || m_order.size() != systems.size()) {
        m_order.resize(systems.size());
        for (size_t i = 0; i < systems.size(); ++i)
            m_order[i] = int32_t(i);
        // Stable, so systems of equal luminosity stay in index order.
        std::stable_sort(m_order.begin(), m_order.end(), [&](int32_t a, int32_t b) {
            return brighter(systems[size_t(a)].luminosity, systems[size_t(b)].luminosity);
        });
        m_orderOf = systems.data();
    }
    return m_order;
}

const std::vector<NameBox>& NameLabels::Place(const std::vector<SolarSystem>& systems, const ScreenPositions& screen,
                                              double devicePixelsPerTwip, int imageWidth, int imageHeight,
                                              int32_t selected, int32_t hovered)
{
    NamePriorities p;
    p.selected = selected;
    p.hovered = hovered;
    return Place(systems, screen, devicePixelsPerTwip, imageWidth, imageHeight, p);
}

const std::vector<NameBox>& NameLabels::Place(const std::vector<SolarSystem>& systems, const ScreenPositions& screen,
                                              double devicePixelsPerTwip, int imageWidth, int imageHeight,
                                              const NamePriorities& priorities)
{
    // Cleared before the early return, so an empty image or catalogue leaves no boxes for Draw.
    m_boxes.clear();
    m_texts.clear();
    const int W = imageWidth, H = imageHeight;
    if (W <= 0 || H <= 0 || systems.empty())
        return m_boxes;
    // Scales the logical sizes below to device pixels; at dpr = 2, for example, the font is 20
    // pixels, the gap 6 and the route 4 wide.
    const double dpr = devicePixelsPerTwip * 15;
    setFont(std::max(6, int(std::lround(FontPixels * dpr))));
    const int h = m_height + 2; // the halo above and below
    const int gap = std::max(2, int(std::lround(3 * dpr)));
    // Rounded up so the last partial cell exists: W = 10 gives 3 columns.
    const int gw = (W + Cell - 1) / Cell, gh = (H + Cell - 1) / Cell;
    m_grid.assign(size_t(gw) * size_t(gh), 0);
    const auto take = [&](int x0, int y0, int x1, int y1) { // device pixels, inclusive, clipped here
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, W - 1), y1 = std::min(y1, H - 1);
        if (x0 > x1 || y0 > y1)
            return;
        for (int cy = y0 / Cell; cy <= y1 / Cell; ++cy)
            std::fill_n(m_grid.begin() + ptrdiff_t(size_t(cy) * size_t(gw) + size_t(x0 / Cell)),
                        x1 / Cell - x0 / Cell + 1, uint8_t(1));
    };
    const size_t n = std::min(systems.size(), screen.size());
    const int32_t* xs = screen.xs();
    const int32_t* ys = screen.ys();

    for (const QRect& r : priorities.keepClear)
        if (!r.isEmpty())
            take(r.left(), r.top(), r.right(), r.bottom());
    // The route line as the map draws it: `width` one-pixel lines side by
    // side from each segment's own pixels; a pixel of margin around it.
    const int routeWidth = std::max(2, int(std::lround(2 * dpr)));
    for (size_t k = 1; k < priorities.route.size(); ++k) {
        // Through uint32_t, a negative index becomes too large and is skipped along with the
        // out-of-range ones.
        const auto a = size_t(uint32_t(priorities.route[k - 1])), b = size_t(uint32_t(priorities.route[k]));
        if (a >= n || b >= n)
            continue;
        double x1 = toDeviceExact(xs[a], devicePixelsPerTwip), y1 = toDeviceExact(ys[a], devicePixelsPerTwip);
        double x2 = toDeviceExact(xs[b], devicePixelsPerTwip), y2 = toDeviceExact(ys[b], devicePixelsPerTwip);
        const double margin = routeWidth + 2;
        // Clipping to the image plus a margin keeps the stepping below bounded for segments far
        // off the picture, while line pixels just outside still take the cells at the edge.
        if (!clip(x1, y1, x2, y2, -margin, -margin, W + margin, H + margin))
            continue;
        // One step per device pixel along the longer axis, plus one, so consecutive points are at
        // most a pixel apart and leave no gap in the taken cells.
        const int steps = int(std::ceil(std::max(std::abs(x2 - x1), std::abs(y2 - y1)))) + 1;
        for (int s = 0; s <= steps; ++s) {
            const int x = int(std::lround(x1 + (x2 - x1) * s / steps));
            const int y = int(std::lround(y1 + (y2 - y1) * s / steps));
            // Covers the pixel, routeWidth more to its right and below, and a margin around all of
            // it.
            take(x - 2, y - 2, x + routeWidth + 1, y + routeWidth + 1);
        }
    }

    const auto columnFree = [&](int cx, int cy0, int cy1) {
        for (int cy = cy0; cy <= cy1; ++cy)
            if (m_grid[size_t(cy) * size_t(gw) + size_t(cx)])
                return false;
        return true;
    };
    // Checks the cells from the box's first column to the one holding left + width - 1, on rows
    // cy0..cy1.
    const auto boxFree = [&](int left, int width, int cy0, int cy1) {
        const int cx0 = left / Cell, cx1 = (left + width - 1) / Cell;
        for (int cx = cx0; cx <= cx1; ++cx)
            if (!columnFree(cx, cy0, cy1))
                return false;
        return true;
    };
    // Widths measured for another catalogue or font size are dropped and measured again as needed.
    const bool sameWidths = m_widthsOf == systems.data() && m_widths.size() == systems.size() &&
                            m_widthsFor == m_fontPixels;
    if (!sameWidths) {
        m_widths.assign(systems.size(), -1);
        m_widthsOf = systems.data();
        m_widthsFor = m_fontPixels;
    }
    const QFontMetrics metrics(m_font);
    const auto tryPlace = [&](size_t i) {
        const int sx = toDevice(xs[i], devicePixelsPerTwip);
        const int sy = toDevice(ys[i], devicePixelsPerTwip);
        // Unsigned casts reject negative and too-large coordinates with one comparison each.
        if (unsigned(sx) >= unsigned(W) || unsigned(sy) >= unsigned(H))
            return;
        const int top = sy - h / 2;
        // A box that would cross the top or bottom of the image is not placed, rather than being
        // moved.
        if (top < 0 || top + h > H)
            return;
        const int cy0 = top / Cell, cy1 = (top + h - 1) / Cell;
        // The cells next to the star on either side decide most cases before
        // the name is measured.
        const int rightLeft = sx + 1 + gap, leftRight = sx - gap; // box starts / ends (exclusive) there
        // Example: sx = 100 and gap = 3 put a right box at 104 and end a left one before 97; each
        // side needs its nearest cell column free.
        const bool rightOpen = rightLeft < W && columnFree(rightLeft / Cell, cy0, cy1);
        const bool leftOpen = leftRight > 0 && columnFree((leftRight - 1) / Cell, cy0, cy1);
        if (!rightOpen && !leftOpen)
            return;
        const std::string& name = systems[i].name;
        // Empty names are skipped before measuring, so their width stays -1.
        if (name.empty())
            return;
        QString shown;
        int32_t& textWidth = m_widths[i];
        // The text is built here only when measuring; a cached width leaves shown null, and the
        // text is then built at the push below only if the name is placed.
        if (textWidth < 0) {
            shown = text::DisplayName(name);
            textWidth = std::max(0, metrics.horizontalAdvance(shown));
        }
        // A zero width means nothing visible, and the cached 0 skips the name at once next time.
        if (textWidth <= 0)
            return;
        const int w = textWidth + 2; // the halo either side
        int left;
        // The right side is preferred; the left is tried only when the right box would leave the
        // image or meet a taken cell.
        if (rightOpen && rightLeft + w <= W && boxFree(rightLeft, w, cy0, cy1))
            left = rightLeft;
        else if (leftOpen && leftRight - w >= 0 && boxFree(leftRight - w, w, cy0, cy1))
            left = leftRight - w;
        else
            return;
        // No clipping here: the box was checked to lie inside the image.
        for (int cy = cy0; cy <= cy1; ++cy)
            std::fill_n(m_grid.begin() + ptrdiff_t(size_t(cy) * size_t(gw) + size_t(left / Cell)),
                        (left + w - 1) / Cell - left / Cell + 1, uint8_t(1));
        m_boxes.push_back({int32_t(i), left, top, w, h});
        m_texts.push_back(shown.isNull() ? text::DisplayName(name) : std::move(shown));
    };

    // The systems with a priority, once each, then the rest by brightness.
    m_tried.resize(n);
    // m_tried keeps its zeros between calls: only the entries set here are reset at the end, so no
    // pass over all systems is needed.
    std::vector<size_t> first;
    const auto prior = [&](int32_t index) {
        // Out-of-range indices are ignored, and a system given twice, such as one both selected
        // and hovered, is tried once.
        if (index < 0 || size_t(index) >= n || m_tried[size_t(index)])
            return;
        m_tried[size_t(index)] = 1;
        first.push_back(size_t(index));
        tryPlace(size_t(index));
    };
    prior(priorities.selected);
    prior(priorities.hovered);
    for (const int32_t w : priorities.waypoints)
        prior(w);
    // The order covers every catalogue system; those past the screen positions are skipped.
    for (const int32_t i : brightnessOrder(systems))
        if (size_t(i) < n && !m_tried[size_t(i)])
            tryPlace(size_t(i));
    for (const size_t i : first)
        m_tried[i] = 0;
    return m_boxes;
}

void NameLabels::ForgetCatalogue()
{
    // Swapping with an empty vector frees the storage, which clear would keep.
    std::vector<int32_t>().swap(m_order);
    std::vector<int32_t>().swap(m_widths);
    // Null addresses make the next Place rebuild both caches, whatever catalogue it is given.
    m_orderOf = nullptr;
    m_widthsOf = nullptr;
    m_widthsFor = 0;
}

void NameLabels::Draw(QImage& img, const std::vector<SolarSystem>& systems, int starDisplay, bool highContrast)
{
    // Draws what the last Place chose; systems must be the same catalogue, since each box's system
    // indexes it.
    if (m_boxes.empty())
        return;
    const int W = img.width(), H = img.height();
    const QRgb defaultColour = PictureBox::ToQRgb(DefaultStarColor);
    const QRgb halo = qRgb(0, 0, 0);
    int wide = 1, high = 1;
    for (const NameBox& b : m_boxes) {
        wide = std::max(wide, b.width);
        high = std::max(high, b.height);
    }
    // The scratch image only grows, to the largest box so far, and is reused across names and
    // calls.
    if (m_scratch.width() < wide || m_scratch.height() < high)
        m_scratch = QImage(std::max(wide, m_scratch.width()), std::max(high, m_scratch.height()),
                           QImage::Format_ARGB32_Premultiplied);
    // Taken once: each call checks whether the image is shared.
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    const qsizetype scratchStride = m_scratch.bytesPerLine();
    for (size_t k = 0; k < m_boxes.size(); ++k) {
        const NameBox& b = m_boxes[k];
        const SolarSystem& s = systems[size_t(b.system)];
        // Any starDisplay other than 1 or 2 uses the default colour.
        const QRgb c = starDisplay == 1   ? PictureBox::ToQRgb(StarColor(s.luminosity, 0))
                       : starDisplay == 2 ? PictureBox::ToQRgb(SecurityColor(s.security, highContrast))
                                          : defaultColour;
        // The text shaped and laid out by the toolkit in its box, one pixel in
        // from each side for the halo.
        {
            QPainter p(&m_scratch);
            // Source mode makes the fill replace the previous name's pixels with transparency,
            // which SourceOver would not.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(QRect(0, 0, b.width, b.height), Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            // Inside the halo's frame, so the halo of every lit pixel is in the box.
            p.setClipRect(QRect(1, 1, b.width - 2, b.height - 2));
            p.setFont(m_font);
            p.setPen(Qt::white);
            // The text's baseline sits one ascent below the top of the halo frame.
            p.drawText(QPoint(1, 1 + m_ascent), m_texts[k]);
        }
        const uchar* scratchBits = m_scratch.constBits();
        // Which pixels the text lit, with a frame of unlit ones around, so
        // a pixel's neighbours are read without bounds checks.
        const int mw = b.width + 2;
        // Each box gets its own lit map, width + 2 by height + 2, zero-filled so the frame reads
        // as unlit.
        m_lit.assign(size_t(mw) * size_t(b.height + 2), 0);
        for (int y = 0; y < b.height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(scratchBits + qsizetype(y) * scratchStride);
            uint8_t* litRow = m_lit.data() + size_t(y + 1) * size_t(mw) + 1;
            for (int x = 0; x < b.width; ++x)
                litRow[x] = qAlpha(row[x]) >= 128;
        }
        const auto lit = [&](int x, int y) { return m_lit[size_t(y + 1) * size_t(mw) + size_t(x + 1)] != 0; };
        // The box is clipped to the image: left = -3, for example, starts drawing at its fourth
        // column.
        const int x0 = std::max(0, -b.left), x1 = std::min(b.width, W - b.left);
        const int y0 = std::max(0, -b.top), y1 = std::min(b.height, H - b.top);
        for (int y = y0; y < y1; ++y) {
            auto* out = reinterpret_cast<QRgb*>(bits + qsizetype(b.top + y) * stride) + b.left;
            for (int x = x0; x < x1; ++x) {
                // Lit pixels take the star's colour; unlit ones with a lit neighbour among the
                // eight take the halo; the rest keep the map beneath.
                if (lit(x, y)) {
                    out[x] = c;
                    continue;
                }
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = lit(x + dx, y + dy);
                if (near)
                    out[x] = halo;
            }
        }
    }
}

void DrawNames(PictureBox& pic, NameLabels& labels, const std::vector<SolarSystem>& systems,
               const ScreenPositions& screen, int starDisplay, const NamePriorities& priorities, bool highContrast)
{
    QImage& img = pic.image();
    // Place runs first since Draw reads its boxes and texts; the scale comes from the picture box,
    // as for the stars.
    labels.Place(systems, screen, pic.devicePixelsPerTwip(), img.width(), img.height(), priorities);
    labels.Draw(img, systems, starDisplay, highContrast);
    pic.changed();
}

void DrawNames(PictureBox& pic, NameLabels& labels, const std::vector<SolarSystem>& systems, const ScreenPositions& screen,
               int starDisplay, int32_t selected, int32_t hovered)
{
    // No waypoints, route or boxes to keep clear, and the normal colour scale.
    NamePriorities p;
    p.selected = selected;
    p.hovered = hovered;
    DrawNames(pic, labels, systems, screen, starDisplay, p);
}
