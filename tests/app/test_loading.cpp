// The loading window as designed: its size, look, controls and texts.
#include "app/frmloading.h"

#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

TEST(LoadingWindow, DesignGeometryTextsAndLook)
{
    frmLoading w;
    // 7680 x 3840 twips of client area, no border or title bar.
    EXPECT_EQ(w.size(), QSize(512, 256));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(w.isVisible());
    // lblSpash at 360, 2940, 6915 x 255 twips; pbSplash at 300, 3240, 7020 x 240.
    EXPECT_EQ(w.lblSpash->geometry(), QRect(24, 196, 461, 17));
    EXPECT_EQ(w.pbSplash->geometry(), QRect(20, 216, 468, 16));
    EXPECT_EQ(w.lblSpash->text(), "Loading...");
    EXPECT_EQ(w.lblSpash->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    const QFont f = w.lblSpash->font();
    EXPECT_EQ(f.pointSizeF(), 9);
    EXPECT_TRUE(f.bold());
    EXPECT_EQ(QFontInfo(f).family(), "Liberation Sans") << "Arial's metrics (package fonts-liberation2)";
    EXPECT_EQ(w.pbSplash->orientation(), Qt::Horizontal);
    EXPECT_EQ(w.pbSplash->minimum(), 0);
    EXPECT_EQ(w.pbSplash->maximum(), 100);
    EXPECT_EQ(w.pbSplash->value(), 0);
}

TEST(LoadingWindow, ShowsCentredAndComesBackAsDesignedAfterUnload)
{
    frmLoading w;
    w.setProgressVisible(true);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w.geometry().center(), screen.center()) << "centred";
    // A load's label and range, then a maximum of 1 leaves the bar at 0 of 1.
    w.setLabel(QStringLiteral("Loading and mapping Jumps..."));
    w.setValue(0);
    w.setMax(1);
    EXPECT_EQ(w.lblSpash->text(), "Loading and mapping Jumps...");
    EXPECT_EQ(w.pbSplash->maximum(), 1);
    EXPECT_EQ(w.pbSplash->value(), 0);
    w.Unload();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.lblSpash->text(), "Loading...");
    EXPECT_EQ(w.pbSplash->maximum(), 100);
    EXPECT_EQ(w.pbSplash->value(), 0);
}

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

TEST(LoadingWindow, PaintsWhenItShowsAndAtANewStepWithoutWaitingForAYield)
{
    // A load's first slow step does not yield: the window must already show
    // its picture and its text, not a blank.
    frmLoading loading;
    PaintCounter window, label;
    loading.installEventFilter(&window);
    loading.lblSpash->installEventFilter(&label);
    loading.setProgressVisible(true);
    EXPECT_TRUE(loading.isVisible());
    EXPECT_GE(window.paints, 1);
    const int before = label.paints;
    loading.setLabel(QStringLiteral("Loading and mapping Jumps..."));
    EXPECT_GT(label.paints, before);
    // Shown already: showing again paints nothing more.
    const int shown = window.paints;
    loading.setProgressVisible(true);
    EXPECT_EQ(window.paints, shown);
    loading.Unload();
}
