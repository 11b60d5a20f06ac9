// The View frame and the wheel in the main window on a small map, driven with
// real Qt events: zoom about the pointer, fit, centre, follow, names, save.
#include "app/frmmain.h"
#include "interact/viewpanel.h"
#include "tests/fixtures/recordingprogress.h"
#include "tests/fixtures/tempdir.h"
#include "toolkit/application.h"
#include "tools/mapmaker.h"
#include "view/colors.h"
#include "tests/fixtures/printing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <fstream>
#include <gtest/gtest.h>

namespace {

// A 1280 x 960 screen, in twips.
const QSizeF Screen{19200, 14400};

// Source coordinates of a system `map` units from the centre on Screen.
double sourceX(int mapX) { return mapX * 6e17 / Screen.width(); }
double sourceZ(int mapY) { return mapY * 6e17 / Screen.height(); }

struct System {
    int64_t id, constellation;
    const char* name;
    int mapX, mapY;
};
// Five systems, two far out to the right and below, so that the start view
// does not show them all. Alpha, Beta in constellation 10, the rest in 11.
const System Systems[] = {{1, 10, "Alpha", -900, 0},
                          {2, 10, "Beta", -450, 300},
                          {3, 11, "Gamma", 450, -200},
                          {4, 11, "Delta", 60000, 40000},
                          {5, 11, "Epsilon", 90000, -30000}};

class ViewPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            mapmaker::FixtureMap file(dir.file("mapdata.mdb"));
            file.addRegion(1, "Region One");
            file.addConstellation(10, 1, "Ten");
            file.addConstellation(11, 1, "Eleven");
            for (const System& s : Systems)
                file.addSystem(s.id, 1, s.constellation, s.name, sourceX(s.mapX), sourceZ(s.mapY), 5, 0.5);
            file.addLink(1, 2);
            file.addLink(2, 3);
            file.addLink(3, 4);
            file.addLink(4, 5);
        }
        data = std::make_unique<MapData>(progress, Screen);
        data->OpenMapData(dir.file("mapdata.mdb"));
        for (size_t i = 0; i < std::size(Systems); ++i) {
            ASSERT_EQ(data->SolarSystems()[i].mapX, Systems[i].mapX);
            ASSERT_EQ(data->SolarSystems()[i].mapY, Systems[i].mapY);
        }
        frm = std::make_unique<frmMain>(*data, loads, [] {});
        map = &frm->mapPanel();
        panel = &frm->viewPanel();
        v = &panel->controls();
        c = &map->controls();
        map->popupMenu = [this](QMenu*) { c->popMnuSystemSelect->trigger(); };
        app::SetMsgBoxHook([this](const QString& text, const QString&, const QString&) { messages.push_back(text); });
        frm->resize(800, 500);
        frm->show();
        map->view() = ViewState{1, 0, 0};
        map->RedrawMap(false);
    }
    void TearDown() override { app::SetMsgBoxHook({}); }

    int32_t screenX(int i) const { return map->positions().x(size_t(i)); }
    int32_t screenY(int i) const { return map->positions().y(size_t(i)); }
    QPoint starPx(int i) const { return {screenX(i) / 15, screenY(i) / 15}; }
    int pictureW() const { return c->picMap->width() * 15; }
    int pictureH() const { return c->picMap->height() * 15; }
    bool centred(int i) const
    {
        return std::abs(screenX(i) - pictureW() / 2) <= 15 && std::abs(screenY(i) - pictureH() / 2) <= 15;
    }

    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF px)
    {
        QMouseEvent e(type, px, c->picMap->mapToGlobal(px), button, held, Qt::NoModifier);
        QApplication::sendEvent(c->picMap, &e);
    }
    void wheel(QPointF px, int angleDelta)
    {
        QWheelEvent e(px, c->picMap->mapToGlobal(px), QPoint(), QPoint(0, angleDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(c->picMap, &e);
    }
    QImage picture() const { return c->picMap->image().convertToFormat(QImage::Format_RGB32); }
    static int count(const QImage& img, const QRect& r, QRgb colour)
    {
        int n = 0;
        for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
                n += img.pixel(x, y) == colour;
        return n;
    }

    TempDir dir;
    RecordingProgress progress;
    LoadRunner loads;
    std::unique_ptr<MapData> data;
    std::unique_ptr<frmMain> frm;
    MapPanel* map = nullptr;
    ViewPanel* panel = nullptr;
    const ViewControls* v = nullptr;
    const MapControls* c = nullptr;
    std::vector<QString> messages;
};

} // namespace

TEST_F(ViewPanelTest, TheFrameSitsBelowTheJumpsFrameWithItsOptionsCleared)
{
    EXPECT_FALSE(v->chkFollowSelection->isChecked());
    EXPECT_FALSE(v->chkNames->isChecked());
    QWidget* frame = v->cmdFitMap->parentWidget();
    QWidget* jumps = c->chkJumpTypeDisplay[0]->parentWidget();
    ASSERT_EQ(frame->parentWidget(), jumps->parentWidget()); // both on the Display tab
    EXPECT_GE(frame->geometry().top(), jumps->geometry().bottom());
    EXPECT_EQ(frame->geometry().left(), jumps->geometry().left());
    // Inside the tab control at the window's design size.
    EXPECT_LE(frame->geometry().bottom(), 7005 / 15);
    for (QWidget* w : std::initializer_list<QWidget*>{v->cmdFitMap, v->cmdCentreSelection, v->chkFollowSelection,
                                                      v->chkNames, v->cmdSavePicture})
        EXPECT_TRUE(frame->rect().contains(w->geometry())) << w->metaObject()->className();
    // Every control of the grid shows its whole caption and overlaps no other.
    const auto controls = frame->findChildren<QAbstractButton*>();
    for (const QAbstractButton* w : controls) {
        // A push button's size hint has a minimum width of its own; its caption is what must fit.
        const int needed = qobject_cast<const QPushButton*>(w)
                               ? w->fontMetrics().horizontalAdvance(w->text()) +
                                     2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin) + 4
                               : w->sizeHint().width();
        EXPECT_LE(needed, w->width()) << w->text().toStdString();
        for (const QAbstractButton* other : controls)
            EXPECT_TRUE(w == other || !w->geometry().intersects(other->geometry()))
                << w->text().toStdString() << " over " << other->text().toStdString();
    }
}

// A notch zooms by 1.25 about the pointer: the star under it stays within a
// pixel, for stars all over the picture, in and out; fine steps add up.
TEST_F(ViewPanelTest, WheelZoomsAboutThePointer)
{
    for (const double zoom : {1.0, 0.1, 7.0})
        for (int star = 0; star < 3; ++star)
            for (const int delta : {120, -120, 360}) {
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << " star " << star << " delta " << delta);
                map->view() = ViewState{zoom, -Systems[star].mapX / 2, 17};
                map->RedrawMap(false);
                const QPoint at = starPx(star);
                const int32_t x = screenX(star), y = screenY(star);
                ASSERT_TRUE(c->picMap->rect().contains(at));
                wheel(QPointF(at) + QPointF(0.5, 0.5), delta);
                EXPECT_NEAR(map->view().zoom, zoom * std::pow(1.25, delta / 120), 1e-9 * zoom);
                EXPECT_LE(std::abs(screenX(star) - x), 15);
                EXPECT_LE(std::abs(screenY(star) - y), 15);
                // A full redraw: the jumps are drawn with the stars.
                EXPECT_GT(count(picture(), c->picMap->rect(), qRgb(51, 51, 51)), 0);
            }
    const double before = map->view().zoom;
    wheel(QPointF(100, 100), 60);
    EXPECT_EQ(map->view().zoom, before);
    wheel(QPointF(100, 100), 60);
    EXPECT_DOUBLE_EQ(map->view().zoom, before * 1.25);
}

TEST_F(ViewPanelTest, FitBringsEverySystemInAfterALongPan)
{
    map->view() = ViewState{2, 5000000, -3000000};
    map->RedrawMap(false);
    QTest::mouseClick(v->cmdFitMap, Qt::LeftButton);
    for (size_t i = 0; i < std::size(Systems); ++i) {
        SCOPED_TRACE(Systems[i].name);
        EXPECT_GE(screenX(int(i)), pictureW() * 0.04);
        EXPECT_LE(screenX(int(i)), pictureW() * 0.96);
        EXPECT_GE(screenY(int(i)), pictureH() * 0.04);
        EXPECT_LE(screenY(int(i)), pictureH() * 0.96);
        EXPECT_EQ(Colour(c->picMap->image().pixel(starPx(int(i)))), Colour(PictureBox::ToQRgb(DefaultStarColor)));
    }
    // The spread fills the picture on one axis, less the margins.
    const int spanX = screenX(4) - screenX(0), spanY = screenY(3) - screenY(4);
    EXPECT_TRUE(spanX >= 0.85 * pictureW() || spanY >= 0.85 * pictureH());
}

TEST_F(ViewPanelTest, CentreSelectionKeepsTheZoom)
{
    map->SelectSystem(2);
    map->view() = ViewState{0.5, 300, 400};
    QTest::mouseClick(v->cmdCentreSelection, Qt::LeftButton);
    EXPECT_EQ(map->view().zoom, 0.5);
    EXPECT_TRUE(centred(2));
    EXPECT_EQ(c->shpSelect->Left(), screenX(2) - 30); // the ring came along
}

// Every way of selecting a system centres it while Follow is ticked, and none
// does while it is cleared.
TEST_F(ViewPanelTest, FollowCentresEveryNewSelection)
{
    auto& search = frm->searchPanel();
    frm->findChild<TabControl*>()->setCurrentIndex(1);
    const struct Source {
        const char* what;
        std::function<void(int)> select;
    } sources[] = {
        {"map double click",
         [&](int i) {
             const QPoint at = starPx(i);
             mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at);
             mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
             mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
             mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, at);
             mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
         }},
        {"system menu",
         [&](int i) {
             const QPoint at = starPx(i);
             mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, at);
             mouse(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, at);
             mouse(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, at);
         }},
        {"search row",
         [&](int i) {
             search.controls().txtFilter->setText(QString::fromUtf8(Systems[i].name));
             QTest::mouseClick(search.controls().cmdSearch, Qt::LeftButton);
             SearchListView* lv = search.controls().lvSearch;
             ASSERT_EQ(lv->listModel()->rowCount(), 1);
             const QPoint row = lv->visualRect(lv->listModel()->index(0, 0)).center();
             QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, row);
         }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.what);
        for (const bool follow : {false, true}) {
            v->chkFollowSelection->setChecked(follow);
            map->SelectSystem(0);
            map->view() = ViewState{1, 0, 0};
            map->RedrawMap(false);
            const int star = 2; // Gamma, off the middle
            ASSERT_FALSE(centred(star));
            s.select(star);
            ASSERT_EQ(map->selectedSystem(), star);
            EXPECT_EQ(centred(star), follow);
            EXPECT_EQ(map->view().zoom, 1);
        }
    }
    EXPECT_TRUE(messages.empty());
}

// Following a search row into another constellation under "Selected
// Constellation": the centred picture already shows the new scope's jumps.
TEST_F(ViewPanelTest, FollowRedrawsWithTheJumpsOfTheNewScope)
{
    auto& search = frm->searchPanel();
    frm->findChild<TabControl*>()->setCurrentIndex(1);
    const QRgb systemJump = qRgb(51, 51, 51);
    const auto nearAlphaBeta = [&] {
        const QPoint mid = (starPx(0) + starPx(1)) / 2;
        return count(picture(), QRect(mid - QPoint(1, 1), QSize(3, 3)), systemJump);
    };
    c->optJumpDisplay[2]->click(); // Alpha's constellation: Alpha-Beta is drawn
    ASSERT_GT(nearAlphaBeta(), 0);
    v->chkFollowSelection->setChecked(true);
    search.controls().txtFilter->setText(QStringLiteral("Gamma"));
    QTest::mouseClick(search.controls().cmdSearch, Qt::LeftButton);
    SearchListView* lv = search.controls().lvSearch;
    QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(lv->listModel()->index(0, 0)).center());
    ASSERT_EQ(map->selectedSystem(), 2);
    EXPECT_TRUE(centred(2));
    EXPECT_EQ(nearAlphaBeta(), 0); // constellation 10's own jump is gone
    EXPECT_GT(count(picture(), QRect(starPx(2), QSize(30, 30)), systemJump), 0); // Gamma-Delta, down and right
}

// Ticked, names show beside the stars in the stars' colour on full redraws,
// not during a drag; cleared, the picture is the plain map's, pixel for pixel.
TEST_F(ViewPanelTest, NamesOnFullRedrawsOnlyAndNoTraceWhenCleared)
{
    const QImage withPanel = picture();
    auto names = std::move(map->overlays.overStars);
    map->RedrawMap(false);
    const QImage plain = picture();
    map->overlays.overStars = std::move(names);
    EXPECT_EQ(withPanel, plain);

    // Beside Gamma: lit pixels right of it, in its colour, where the plain map is black.
    const auto besideGamma = [&](const QImage& img) {
        const QPoint at = starPx(2);
        return count(img, QRect(at.x() + 2, at.y() - 6, 38, 13), PictureBox::ToQRgb(DefaultStarColor));
    };
    EXPECT_LE(besideGamma(plain), 1);
    v->chkNames->click();
    EXPECT_GT(besideGamma(picture()), 10);

    // A drag draws the stars alone; the release brings the names back.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(200, 200));
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(203, 200));
    EXPECT_LE(besideGamma(picture()), 1);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(203, 200));
    EXPECT_GT(besideGamma(picture()), 10);

    v->chkNames->click();
    EXPECT_EQ(besideGamma(picture()), besideGamma(plain));
    map->overlays.overStars = {};
    const QImage plainAgain = picture();
    map->RedrawMap(false);
    EXPECT_EQ(picture(), plainAgain);
}

TEST_F(ViewPanelTest, SaveWritesThePictureWithItsRings)
{
    v->chkNames->click();
    const QString file = QString::fromStdString(dir.file("map.png"));
    int asked = 0;
    panel->chooseFile = [&] {
        ++asked;
        return file;
    };
    QTest::mouseClick(v->cmdSavePicture, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(messages.empty());
    const QImage saved = QImage(file, "png").convertToFormat(QImage::Format_RGB32);
    const QImage shown = picture();
    ASSERT_EQ(saved.size(), shown.size());
    // The picture's pixels, with the selection ring (yellow) around Alpha on top.
    const QRect ring = c->shpSelect->geometry();
    int differ = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            if (saved.pixel(x, y) != shown.pixel(x, y)) {
                ++differ;
                EXPECT_TRUE(ring.contains(x, y) || c->shpOver->geometry().contains(x, y)) << x << "," << y;
            }
    EXPECT_GT(differ, 0);
    int yellow = 0; // the ring is drawn smooth: yellow, or yellow over black
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        for (int x = ring.left(); x <= ring.right(); ++x) {
            const QRgb p = saved.pixel(x, y);
            yellow += qRed(p) > 100 && qGreen(p) > 100 && qBlue(p) < qRed(p) / 2;
        }
    EXPECT_GT(yellow, 0);

    // Cancelled: nothing written, nothing said.
    QFile::remove(file);
    panel->chooseFile = [] { return QString(); };
    QTest::mouseClick(v->cmdSavePicture, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ViewPanelTest, AnUnwritablePlaceGivesAMessageAndLosesNothing)
{
    std::ofstream(dir.file("afile")) << "in the way";
    const QImage before = picture();
    const ViewState view = map->view();
    panel->chooseFile = [&] { return QString::fromStdString(dir.file("afile/map.png")); };
    QTest::mouseClick(v->cmdSavePicture, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Could not write"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("afile"))) << messages[0].toStdString();
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(map->view().offsetX, view.offsetX);
    std::ifstream in(dir.file("afile"));
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "in the way");
}

// Sixty wheel notches in, "Centre selection" and "Follow selection" still put
// the selection on the picture, also for the systems far out at the corners.
TEST_F(ViewPanelTest, CentreAndFollowCloseInKeepTheSelectionOnThePicture)
{
    for (const bool follow : {false, true}) {
        for (const int star : {3, 4, 0}) {
            SCOPED_TRACE(testing::Message() << (follow ? "follow " : "centre ") << Systems[star].name);
            map->view() = ViewState{1, 0, 0};
            map->RedrawMap(false);
            const QPoint middle(c->picMap->width() / 2, c->picMap->height() / 2);
            for (int i = 0; i < 60; ++i)
                wheel(middle, 120);
            ASSERT_GT(map->view().zoom, 1e5);
            if (follow) {
                QTest::mouseClick(v->chkFollowSelection, Qt::LeftButton);
                map->SelectSystem(star);
                QTest::mouseClick(v->chkFollowSelection, Qt::LeftButton);
            } else {
                map->SelectSystem(star);
                QTest::mouseClick(v->cmdCentreSelection, Qt::LeftButton);
            }
            EXPECT_TRUE(centred(star));
            EXPECT_EQ(Colour(c->picMap->image().pixel(starPx(star))), Colour(PictureBox::ToQRgb(DefaultStarColor)));
            EXPECT_EQ(c->shpSelect->Left(), screenX(star) - 30);
        }
    }
}

// The picture's kept twips need not be whole pixels (6895 twips show as 460
// pixels): fitting and the wheel reckon with the same twips as the projection.
TEST_F(ViewPanelTest, FitAndWheelUseThePicturesOwnTwips)
{
    SetTwipsGeometry(c->picMap, 15, 30, 6895, 9000);
    ASSERT_NE(c->picMap->width() * 15, 6895);
    QTest::mouseClick(v->cmdFitMap, Qt::LeftButton);
    // Alpha is the leftmost system and Epsilon the rightmost: 5 % margins of 6895.
    EXPECT_NEAR(screenX(0), 0.05 * 6895, 1);
    EXPECT_NEAR(6895 - screenX(4), 0.05 * 6895, 1);

    // Thirty notches at once: the map point under the pointer stays there
    // within half a map unit at the new zoom.
    map->view() = ViewState{0.0005, 0, 0};
    map->RedrawMap(false);
    const QPointF at(100.5, 40.5);
    const double x = at.x() * 15, zoom = map->view().zoom;
    const double mapX = (x - (6895 / 2.0 + map->view().offsetX * zoom)) / zoom;
    wheel(at, 30 * 120);
    const ViewState& after = map->view();
    ASSERT_NEAR(after.zoom, zoom * std::pow(1.25, 30), 1e-9);
    EXPECT_NEAR(6895 / 2.0 + (after.offsetX + mapX) * after.zoom, x, after.zoom / 2 + 0.01);
}

// The hover ring is hidden until the pointer first moves over the map; after
// that, every view change of the View frame and the wheel takes it to the
// hovered system's new place, while the map's own keys leave it as they find it.
TEST_F(ViewPanelTest, TheHoverRingWaitsForTheFirstHoverAndFollowsViewChanges)
{
    EXPECT_TRUE(c->shpOver->isHidden());
    EXPECT_FALSE(c->shpOver->isVisible());

    mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, starPx(1));
    ASSERT_EQ(map->hoveredSystem(), 1);
    EXPECT_TRUE(c->shpOver->isVisible());
    auto ringedOnBeta = [&] { return c->shpOver->Left() == screenX(1) - 30 && c->shpOver->Top() == screenY(1) - 30; };
    ASSERT_TRUE(ringedOnBeta());

    const struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"fit", [&] { QTest::mouseClick(v->cmdFitMap, Qt::LeftButton); }},
        {"wheel", [&] { wheel(QPointF(10, 10), 240); }},
        {"centre", [&] { QTest::mouseClick(v->cmdCentreSelection, Qt::LeftButton); }},
        {"follow",
         [&] {
             QTest::mouseClick(v->chkFollowSelection, Qt::LeftButton);
             map->SelectSystem(4);
             QTest::mouseClick(v->chkFollowSelection, Qt::LeftButton);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const int32_t before = screenX(1);
        change.apply();
        ASSERT_NE(screenX(1), before) << "the view changed";
        EXPECT_TRUE(ringedOnBeta());
        EXPECT_EQ(map->hoveredSystem(), 1);
    }

    const double left = c->shpOver->Left();
    QTest::keyClick(c->picMap, Qt::Key_Left);
    EXPECT_EQ(c->shpOver->Left(), left) << "a key step moves the map, not the ring";
}

// "Density" starts cleared and says what brightness means; ticked, stars that
// share a pixel show brighter on every redraw, drag steps included; cleared
// again, the picture is the plain one, pixel for pixel.
TEST_F(ViewPanelTest, DensityBrightensSharedPixelsAndLeavesNoTrace)
{
    ASSERT_NE(v->chkDensity, nullptr);
    EXPECT_FALSE(v->chkDensity->isChecked());
    EXPECT_TRUE(v->chkDensity->toolTip().contains(QStringLiteral("white")));
    // So far out that all five stars fall on one or two pixels.
    map->view() = ViewState{0.0002, 0, 0};
    map->RedrawMap(false);
    const QImage plain = picture();
    const QRgb star = PictureBox::ToQRgb(DefaultStarColor);
    const auto differing = [&](const QImage& img) {
        std::vector<QPoint> at;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != plain.pixel(x, y)) {
                    EXPECT_EQ(plain.pixel(x, y), star) << x << "," << y;
                    at.emplace_back(x, y);
                }
        return at;
    };
    v->chkDensity->click();
    const auto brighter = differing(picture());
    ASSERT_FALSE(brighter.empty());
    EXPECT_LE(brighter.size(), 2u);
    for (const QPoint& p : brighter)
        EXPECT_GT(qRed(picture().pixel(p)), qRed(star));

    // A drag step draws the stars alone, by density still.
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(200, 200));
    mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(200, 201));
    int bright = 0;
    const QImage dragged = picture();
    for (int y = 0; y < dragged.height(); ++y)
        for (int x = 0; x < dragged.width(); ++x)
            bright += qRed(dragged.pixel(x, y)) > qRed(star);
    EXPECT_GT(bright, 0);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(200, 201));
    map->view() = ViewState{0.0002, 0, 0};
    map->RedrawMap(false);

    v->chkDensity->click();
    EXPECT_TRUE(differing(picture()).empty());
}
