#pragma once
// A picture box with a retained picture: everything drawn goes into a backing
// image that the widget shows; nothing is redrawn on repaint. Coordinates of
// Cls/Line/PSet are twips from the top-left, y downwards; colours are
// R + 256*G + 65536*B. The image has one pixel per device pixel, so the
// picture stays crisp on high-DPI screens.
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setBackColor(uint32_t rgb);
    uint32_t backColor() const { return m_back; }

    // Clears the picture to the background colour.
    void Cls();
    // How many times the picture was cleared: every redraw starts with a Cls,
    // so a caller can tell whether and how often the map was drawn. A pending
    // drawing counts once, when it is set.
    uint64_t clsCount() const { return m_clsCount; }

    // A drawing that waits until the picture is about to be shown or read:
    // the paint event, image(), Cls, Line, PSet and a resize run it first. A
    // newer one replaces one still waiting, so queued redraws cost one raster.
    // It should start with a Cls, which it is counted as.
    void setPendingDrawing(std::function<void()> draw);
    bool drawingPending() const { return bool(m_pending); }
    // Runs the pending drawing now, if any.
    void flushDrawing() const;
    // A solid one-pixel line between two absolute points, both ends included.
    // Repaints only the line's bounding rectangle.
    void Line(double x1, double y1, double x2, double y2, uint32_t rgb);
    // Sets one point; repaints only that point.
    void PSet(double x, double y, uint32_t rgb);

    // Device pixels per twip, and the device-pixel coordinate of a twip position.
    double devicePixelsPerTwip() const { return m_scale; }
    int toDevice(double t) const;

    // Direct access for fast drawing: call changed() when done.
    QImage& image()
    {
        flushDrawing();
        return m_image;
    }
    const QImage& image() const
    {
        flushDrawing();
        return m_image;
    }
    void changed() { update(); }

    // Clipped Bresenham line / point in device pixels, colour as QRgb.
    static void LinePx(QImage& img, int x1, int y1, int x2, int y2, QRgb c);
    static void PSetPx(QImage& img, int x, int y, QRgb c)
    {
        if (unsigned(x) < unsigned(img.width()) && unsigned(y) < unsigned(img.height()))
            reinterpret_cast<QRgb*>(img.scanLine(y))[x] = c;
    }

    static QRgb ToQRgb(uint32_t rgb)
    {
        return qRgb(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
    }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void ensureImage();
    // Schedules a repaint of the device-pixel rectangle, both corners included.
    void updateDevice(int left, int top, int right, int bottom);

    QImage m_image;
    mutable std::function<void()> m_pending;
    mutable bool m_drawingPending = false; // a pending drawing runs: its Cls is already counted
    uint32_t m_back = 0xFFFFFF;
    uint64_t m_clsCount = 0;
    double m_scale = 1.0 / 15.0;
};
