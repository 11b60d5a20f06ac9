/*
 * Shows a borderless loading window with a generated star picture, a status line and a progress
 * bar, and reports load progress through it. The constructor builds the controls and resets them
 * with Unload. setProgressVisible centres and paints the window only when it first appears. yield
 * lets events run before an optional check that may throw to end the load.
 */
#include "app/frmloading.h"

#include "toolkit/application.h"
#include "toolkit/twips.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QWindow>

#include <cstdint>

namespace {

QRect twipsRect(int left, int top, int width, int height)
{
    return {twips::ToPixel(left), twips::ToPixel(top), twips::ToPixel(width), twips::ToPixel(height)};
}

// The window's background: a star field with a faint nebula, the same on every start.
QPixmap makePicture()
{
    QPixmap pm(512, 256);
    pm.fill(QColor(4, 6, 20));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(360, 90), 220);
    glow.setColorAt(0, QColor(70, 60, 140, 150));
    glow.setColorAt(0.5, QColor(30, 40, 100, 70));
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(pm.rect(), glow);
    // A fixed seed and xorshift steps give the same star field on every start.
    uint32_t seed = 0x5eed1234u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (int i = 0; i < 700; ++i) {
        const int x = int(next() % 512), y = int(next() % 256);
        // Brightness runs from 90 to 255. Tint 0 keeps red full, tint 1 keeps green full and tint
        // 2 keeps neither, while blue is always full; so b=200 with tint 0 gives (200, 180, 200).
        const int b = 90 + int(next() % 166);
        const int tint = int(next() % 3);
        QColor c(tint == 0 ? b : b * 8 / 10, tint == 1 ? b : b * 9 / 10, b);
        // About one star in forty is drawn as a small disc instead of a single point.
        if (next() % 40 == 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPointF(x, y), 1.6, 1.6);
        } else {
            p.setPen(c);
            p.drawPoint(x, y);
        }
    }
    p.setPen(QColor(220, 225, 255));
    QFont title(QStringLiteral("Arial"), 28, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, 70, 512, 60), Qt::AlignCenter, app::AppTitle);
    return pm;
}

} // namespace

frmLoading::frmLoading(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Loading"));
    // 7680 x 3840 twips: the picture's natural size.
    setFixedSize(twips::ToPixel(7680), twips::ToPixel(3840));
    m_picture = makePicture();

    lblSpash = new QLabel(this);
    lblSpash->setGeometry(twipsRect(360, 2940, 6915, 255));
    QPalette pal = lblSpash->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 255, 255));
    lblSpash->setPalette(pal);
    QFont f(QStringLiteral("Arial"), 9, QFont::Bold);
    lblSpash->setFont(f);

    pbSplash = new QProgressBar(this);
    pbSplash->setGeometry(twipsRect(300, 3240, 7020, 240));
    pbSplash->setOrientation(Qt::Horizontal);
    pbSplash->setTextVisible(false);
    // Starts the window hidden, with the label and the bar at their initial values.
    Unload();
}

void frmLoading::Unload()
{
    QWidget::setVisible(false);
    lblSpash->setText(QStringLiteral("Loading..."));
    pbSplash->setMinimum(0);
    pbSplash->setMaximum(100);
    pbSplash->setValue(0);
}

void frmLoading::centreOnScreen()
{
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
    }
}

void frmLoading::setProgressVisible(bool visible)
{
    // Centring and the immediate paint happen only on the change from hidden to shown, so showing
    // a window that is already visible does not move it.
    const bool showing = visible && !isVisible();
    if (showing)
        centreOnScreen();
    setVisible(visible);
    if (showing)
        paintNow();
}

void frmLoading::paintNow()
{
    // The first slow step (reading the star query) does not yield: the window
    // is painted before it, once the window system shows it. Input waits for
    // the load's own yields.
    QElapsedTimer waited;
    waited.start();
    // Waits at most 500 ms for the window system to expose the window, pumping non-input events in
    // 20 ms slices; repaint then runs whether or not the window was exposed.
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    repaint();
}

void frmLoading::setLabel(const QString& text)
{
    lblSpash->setText(text);
    // A new step shows at once, not only at the load's next yield.
    if (isVisible())
        lblSpash->repaint();
}

void frmLoading::setValue(int32_t value) { pbSplash->setValue(value); }

void frmLoading::setMax(int32_t max) { pbSplash->setMaximum(max); }

void frmLoading::yield()
{
    app::Yield();
    // Runs after the events have been processed; an exception from it leaves this method and
    // abandons the load.
    if (m_afterYield)
        m_afterYield();
}

void frmLoading::setBusy(bool busy) { app::SetMousePointer(busy ? app::Hourglass : app::Default); }

void frmLoading::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}
