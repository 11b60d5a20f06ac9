// The main window driven through real Qt events on its widgets, read from
// what a user sees: marker places, panel texts, the pixels of the pictures
// and of the controls, the keyboard focus.
#include "app/frmmain.h"
#include "interact/mappanel.h"
#include "tests/fixtures/commalocale.h"
#include "tests/fixtures/recordingprogress.h"
#include "tests/fixtures/tempdir.h"
#include "toolkit/controls.h"
#include "toolkit/convert.h"
#include "tools/mapmaker.h"
#include "tests/fixtures/printing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>

namespace {

constexpr Colour Black = 0xff000000;
constexpr Colour DefaultStar(170, 170, 221);

// A 1280 x 960 screen, in twips.
const QSizeF Screen{19200, 14400};

// Four systems on a row through the middle of the map, 30 px apart at zoom 1:
// Alpha and Beta in constellation 10, Gamma in 11 (region 1), Delta in 20.
// A test that needs a star elsewhere changes MapX before open().
class MapEventsTest : public ::testing::Test {
protected:
    // Writes the map with the stars at MapX (map units on Screen) and loads it.
    void load()
    {
        mapmaker::FixtureMap map(dir.file("mapdata.mdb"));
        map.addRegion(1, "Region One");
        map.addRegion(2, "Region Two");
        map.addConstellation(10, 1, "Ten");
        map.addConstellation(11, 1, "Eleven");
        map.addConstellation(20, 2, "Twenty");
        // The source x that loads as `mapX` map units on Screen.
        const auto x = [](int mapX) { return mapX * 6e17 / Screen.width(); };
        map.addSystem(1, 1, 10, "Alpha", x(MapX[0]), 0, 1, 0.45);
        map.addSystem(2, 1, 10, "Beta", x(MapX[1]), 0, 10, -1);
        map.addSystem(3, 1, 11, "Gamma", x(MapX[2]), 0, 20, 0.5);
        map.addSystem(4, 2, 20, "Delta", x(MapX[3]), 0, 30, 1);
        map.addLink(1, 2);
        map.addLink(2, 3);
        map.addLink(3, 4);
        map.close();
        data = std::make_unique<MapData>(progress, Screen);
        data->OpenMapData(dir.file("mapdata.mdb"));
        for (size_t i = 0; i < 4; ++i) {
            ASSERT_EQ(data->SolarSystems()[i].mapX, MapX[i]);
            ASSERT_EQ(data->SolarSystems()[i].mapY, 0);
        }
    }

    void open(QSize size = {800, 500})
    {
        ASSERT_NO_FATAL_FAILURE(load());
        frm = std::make_unique<frmMain>(*data, loads, [] {});
        window = &frm->mapPanel();
        c = &window->controls();
        window->popupMenu = [this](QMenu*) {
            ++menus;
            menuCaption = c->popMnuSystemSelect->text();
            if (chooseSelect)
                c->popMnuSystemSelect->trigger();
        };
        frm->resize(size);
        frm->show();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    }
    // Opens the window with the view at zoom 1 and no offset.
    void openAtZoom1()
    {
        ASSERT_NO_FATAL_FAILURE(open());
        window->view() = ViewState{1, 0, 0};
        window->RedrawMap(false);
    }

    // A control of the window outside the map panel's, by its program name
    // (members of a control array as "name(index)").
    template <class T = QWidget>
    T* control(const QString& name) const
    {
        T* found = frm->findChild<T*>(name);
        if (!found)
            throw std::runtime_error("no " + std::string(T::staticMetaObject.className()) + " named " +
                                     name.toStdString());
        return found;
    }
    template <class T, size_t N = 3>
    std::array<T*, N> controlArray(const QString& name) const
    {
        std::array<T*, N> found{};
        for (size_t i = 0; i < found.size(); ++i)
            found[i] = control<T>(QStringLiteral("%1(%2)").arg(name).arg(i));
        return found;
    }

    // Where a system shows at zoom 1 with no offset, from the projection's
    // arithmetic on the picture's size in twips.
    QPoint starPx(int i) const
    {
        const double w = TwipsWidth(c->picMap), h = TwipsHeight(c->picMap);
        const double x = conv::RoundHalfEven(double(float(w) / 2) + MapX[size_t(i)]);
        const double y = conv::RoundHalfEven(double(float(h) / 2));
        return {int(std::floor(x / 15)), int(std::floor(y / 15))};
    }
    Colour pixel(QPoint px) const { return c->picMap->image().pixel(px); }

    void mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF px, QWidget* w = nullptr)
    {
        w = w ? w : c->picMap;
        QMouseEvent e(type, px, w->mapToGlobal(px), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void move(QPointF px, Qt::MouseButtons held = Qt::NoButton) { mouse(QEvent::MouseMove, Qt::NoButton, held, px); }
    void press(Qt::MouseButton b, Qt::MouseButtons held, QPointF px, QWidget* w = nullptr)
    {
        mouse(QEvent::MouseButtonPress, b, held, px, w);
    }
    void release(Qt::MouseButton b, Qt::MouseButtons held, QPointF px, QWidget* w = nullptr)
    {
        mouse(QEvent::MouseButtonRelease, b, held, px, w);
    }
    // The marker's top-left pixel for a star's pixel: 30 twips up and left.
    static QPoint ringCorner(QPoint star) { return star - QPoint(2, 2); }

    std::array<int, 4> MapX = {-900, -450, 450, 900};
    TempDir dir;
    RecordingProgress progress;
    LoadRunner loads;
    std::unique_ptr<MapData> data;
    std::unique_ptr<frmMain> frm;
    MapPanel* window = nullptr;     // the map's panel of frm
    const MapControls* c = nullptr; // its controls
    int menus = 0;
    QString menuCaption;
    bool chooseSelect = false;
};

TEST_F(MapEventsTest, MarkerRingsAreCrispOutlinesWithTheStarShowingInside)
{
    ASSERT_NO_FATAL_FAILURE(openAtZoom1());
    move(starPx(2));
    ASSERT_EQ(c->shpOver->pos(), ringCorner(starPx(2)));
    const QImage shown = c->picMap->grab().toImage().convertToFormat(QImage::Format_RGB32);
    struct Ring { QPoint star; Colour outline; };
    for (const Ring r : {Ring{starPx(0), Colour(255, 255, 0)}, Ring{starPx(2), Colour(128, 255, 255)}}) {
        const QPoint corner = ringCorner(r.star);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const QPoint p = corner + QPoint(x, y);
                const bool outline = (x == 1 || x == 2) ? (y == 0 || y == 3) : (y == 1 || y == 2);
                const Colour map = c->picMap->image().pixel(p);
                EXPECT_EQ(Colour(shown.pixel(p)), outline ? r.outline : map) << x << "," << y;
            }
        EXPECT_EQ(Colour(shown.pixel(r.star)), DefaultStar) << "the star inside its ring";
    }
}

TEST_F(MapEventsTest, ClickingAPanelLeavesTheKeyboardFocusWhereItWas)
{
    ASSERT_NO_FATAL_FAILURE(openAtZoom1());
    auto* txtFilter = control<QLineEdit>(QStringLiteral("txtFilter"));
    control<TabControl>(QStringLiteral("ssTabProperty"))->setCurrentIndex(1);
    txtFilter->setFocus();
    ASSERT_TRUE(txtFilter->hasFocus());
    const QImage before = c->picMap->image();
    for (QWidget* panel : {static_cast<QWidget*>(c->lblDisplaySelect), static_cast<QWidget*>(c->lblDisplayOver)}) {
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        EXPECT_TRUE(txtFilter->hasFocus()) << "the panel took the focus to "
                                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    }
    // Keys typed next go to the search box, and the map stays.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("al"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(txtFilter->text(), "al");
    EXPECT_EQ(c->picMap->image(), before);
    // A press on the map itself takes the focus to it.
    QTest::mouseClick(c->picMap, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    EXPECT_TRUE(c->picMap->hasFocus());
}

TEST_F(MapEventsTest, PanelsAndResultListShowSecurityWithTheSameSeparator)
{
    CommaLocale comma;
    std::string why;
    if (!comma.enter(why))
        GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(openAtZoom1());
    EXPECT_TRUE(c->lblDisplaySelect->Caption().contains(QStringLiteral("\r\nSecurity: 0,45\r\n")))
        << c->lblDisplaySelect->Caption().toStdString();
    control<TabControl>(QStringLiteral("ssTabProperty"))->setCurrentIndex(1);
    control<QLineEdit>(QStringLiteral("txtFilter"))->setText(QStringLiteral("Alpha"));
    QTest::mouseClick(control<QPushButton>(QStringLiteral("cmdSearch")), Qt::LeftButton);
    const QAbstractItemModel* list = control<QAbstractItemView>(QStringLiteral("lvSearch"))->model();
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->index(0, 1).data().toString(), "0,45");
}

TEST_F(MapEventsTest, JumpLegendIsBlackWithALineInEachJumpColour)
{
    ASSERT_NO_FATAL_FAILURE(open());
    QWidget* legend = control(QStringLiteral("picJumpColorLegend"));
    const QImage img = legend->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(img.size(), QSize(29, 57));
    // Lines 2 px wide at 120, 390 and 660 twips down, from the left edge to
    // 390 twips (26 px).
    const Colour colours[3] = {Colour(51, 51, 51), Colour(0, 102, 0), Colour(0, 0, 102)};
    int background = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const int line = (y == 7 || y == 8) ? 0 : (y == 25 || y == 26) ? 1 : (y == 43 || y == 44) ? 2 : -1;
            const Colour want = line >= 0 && x <= 26 ? colours[line] : Black;
            ASSERT_EQ(Colour(img.pixel(x, y)), want) << x << "," << y;
            background += want == Black;
        }
    EXPECT_GT(background, 1000);
}

TEST_F(MapEventsTest, EveryControlHasTheOneFontAndItsCaptionFits)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const auto optSearchFilter = controlArray<QRadioButton>(QStringLiteral("optSearchFilter"));
    auto* cmdSearch = control<QPushButton>(QStringLiteral("cmdSearch"));
    auto* lblSecurityColorLegend = control<QLabel>(QStringLiteral("lblSecurityColorLegend"));
    const auto frmMapDisplaySetting = controlArray<QGroupBox, 2>(QStringLiteral("frmMapDisplaySetting"));
    struct Captioned { QAbstractButton* button; bool small; };
    std::vector<Captioned> buttons;
    for (auto* b : c->optStarDisplay)
        buttons.push_back({b, false});
    for (auto* b : c->optJumpDisplay)
        buttons.push_back({b, false});
    for (auto* b : c->chkJumpTypeDisplay)
        buttons.push_back({b, false});
    for (auto* b : optSearchFilter)
        buttons.push_back({b, false});
    buttons.push_back({cmdSearch, true});
    const QFont normal = c->optStarDisplay[0]->font();
    EXPECT_EQ(QFontInfo(normal).family(), "Liberation Sans") << "package fonts-liberation2";
    EXPECT_EQ(normal.pointSizeF(), 8);
    EXPECT_EQ(lblSecurityColorLegend->font().pointSizeF(), 6.75);
    EXPECT_EQ(QFontInfo(lblSecurityColorLegend->font()).family(), "Liberation Sans");
    // Every other control: the same family and size.
    for (QWidget* other : std::initializer_list<QWidget*>{
             frmMapDisplaySetting[0], frmMapDisplaySetting[1], control(QStringLiteral("frmSrchOption")),
             control(QStringLiteral("txtFilter")), control(QStringLiteral("lvSearch")),
             control<TabControl>(QStringLiteral("ssTabProperty"))->tabBar(), c->lblDisplayOver, c->lblDisplaySelect})
        EXPECT_EQ(other->font(), normal) << other->metaObject()->className();

    for (const Captioned& b : buttons) {
        const QString caption = b.button->text();
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(b.button->font().family(), normal.family());
        EXPECT_EQ(b.button->font().pointSizeF(), b.small ? 6.75 : 8);
        // The text's room: what the style leaves beside the indicator or
        // inside the button's frame.
        QStyleOptionButton opt;
        opt.initFrom(b.button);
        opt.text = caption;
        const QStyle::SubElement contents = qobject_cast<QRadioButton*>(b.button) ? QStyle::SE_RadioButtonContents
                                            : qobject_cast<QCheckBox*>(b.button)  ? QStyle::SE_CheckBoxContents
                                                                                  : QStyle::SE_PushButtonContents;
        const QRect room = b.button->style()->subElementRect(contents, &opt, b.button);
        const QFontMetrics fm(b.button->font());
        EXPECT_LE(fm.horizontalAdvance(caption), room.width());
        EXPECT_LE(fm.height(), b.button->height());
        // The jump legend lies over the check boxes' right ends: their
        // captions end before it.
        if (qobject_cast<QCheckBox*>(b.button)) {
            EXPECT_LE(b.button->x() + room.left() + fm.horizontalAdvance(caption), control(QStringLiteral("picJumpColorLegend"))->x())
                << "caption " << fm.horizontalAdvance(caption) << " px from " << b.button->x() + room.left();
        }
    }
    const QFontMetrics small(lblSecurityColorLegend->font());
    EXPECT_LE(small.height(), lblSecurityColorLegend->height());
    EXPECT_LE(small.horizontalAdvance(QStringLiteral("1 0 -1")), lblSecurityColorLegend->width());
}

TEST_F(MapEventsTest, ControlsKeepTheirTwipsAndTheProjectionReadsThem)
{
    MapX[0] = 0; // Alpha at map 0, 0
    ASSERT_NO_FATAL_FAILURE(open());
    // An outer size of 9600 x 7470 twips (640 x 498 px, frame included).
    const QSize frame = frm->frameGeometry().size() - frm->size();
    frm->resize(QSize(640, 498) - frame);
    QApplication::processEvents();
    ASSERT_EQ(frm->frameGeometry().size(), QSize(640, 498));
    auto* ssTabProperty = control<TabControl>(QStringLiteral("ssTabProperty"));
    // Map 9600 - 2475 - 140 = 6985 wide, 7470 - 450 = 7020 high; tab control at 6985 + 30.
    EXPECT_EQ(TwipsWidth(c->picMap), 6985);
    EXPECT_EQ(TwipsHeight(c->picMap), 7020);
    EXPECT_EQ(TwipsLeft(ssTabProperty), 7015);
    EXPECT_EQ(TwipsHeight(ssTabProperty), 7020);
    EXPECT_EQ(TwipsHeight(control(QStringLiteral("lvSearch"))), 4905);
    EXPECT_EQ(c->picMap->geometry(), QRect(1, 2, 466, 468)); // 465.67 px is 466
    EXPECT_EQ(ssTabProperty->geometry(), QRect(467, 4, 165, 468));
    // At the load view Alpha (map 0, 0 here) is at 6985 / 2 + 2540 / 4 =
    // 4127.5 -> 4128 twips, pixel 275; a picture read as 6975 twips wide
    // would put it at 4122, pixel 274.
    c->optStarDisplay[0]->click(); // a redraw at the load view
    const double y = conv::RoundHalfEven(7020.0 / 2 - 1000 * 0.25);
    const QPoint alpha(275, int(std::floor(y / 15)));
    EXPECT_EQ(pixel(alpha), DefaultStar);
    EXPECT_EQ(c->shpSelect->pos(), alpha - QPoint(2, 2));
}

TEST_F(MapEventsTest, TabOrderRunsAsTheLayoutNumbersIt)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const auto optSearchFilter = controlArray<QRadioButton>(QStringLiteral("optSearchFilter"));
    const std::vector<QWidget*> expected = {
        c->picMap, control<TabControl>(QStringLiteral("ssTabProperty"))->tabBar(), c->optStarDisplay[0],
        c->optStarDisplay[1], c->optStarDisplay[2], control(QStringLiteral("lvSearch")), optSearchFilter[0],
        optSearchFilter[1], optSearchFilter[2], c->optJumpDisplay[0], c->optJumpDisplay[1], c->optJumpDisplay[2],
        c->chkJumpTypeDisplay[0], c->chkJumpTypeDisplay[1], c->chkJumpTypeDisplay[2],
        control(QStringLiteral("picJumpColorLegend")), control(QStringLiteral("picSecurityColorLegend")),
        control(QStringLiteral("txtFilter")), control(QStringLiteral("cmdSearch"))};
    // The chain from the map, keeping the widgets that Tab can reach.
    std::vector<QWidget*> chain;
    QWidget* w = c->picMap;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            chain.push_back(w);
        w = w->nextInFocusChain();
    } while (w != c->picMap && chain.size() < 100);
    std::vector<QWidget*> named;
    for (QWidget* x : chain)
        if (std::find(expected.begin(), expected.end(), x) != expected.end())
            named.push_back(x);
    EXPECT_EQ(named, expected);
}

TEST_F(MapEventsTest, MinimisingDrawsNothingAndRestoringDrawsOnce)
{
    ASSERT_NO_FATAL_FAILURE(openAtZoom1());
    QApplication::processEvents();
    const QRect map = c->picMap->geometry();
    const uint64_t before = c->picMap->clsCount();
    frm->showMinimized();
    QApplication::processEvents();
    EXPECT_EQ(c->picMap->clsCount(), before);
    EXPECT_EQ(c->picMap->geometry(), map);
    frm->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(c->picMap->clsCount(), before + 1);
    EXPECT_EQ(c->picMap->geometry(), map);
    EXPECT_EQ(pixel(starPx(1)), DefaultStar);
}

TEST_F(MapEventsTest, DuringADragTheHoverMarkerIsOneEventBehind)
{
    ASSERT_NO_FATAL_FAILURE(openAtZoom1());
    move(starPx(1));
    ASSERT_EQ(c->shpOver->pos(), ringCorner(starPx(1)));
    press(Qt::LeftButton, Qt::LeftButton, starPx(1));
    // Each move hovers over the picture as it was, then pans it by 3 px.
    QPoint star = starPx(1);
    for (int step = 1; step <= 3; ++step) {
        move(starPx(1) + QPoint(3 * step, 0), Qt::LeftButton);
        EXPECT_EQ(c->shpOver->pos(), ringCorner(star)) << "step " << step;
        star += QPoint(3, 0);
        EXPECT_EQ(pixel(star), DefaultStar) << "step " << step;
    }
    release(Qt::LeftButton, Qt::NoButton, starPx(1) + QPoint(9, 0));
    // The release redraws but does not hover: the marker stays a step behind.
    EXPECT_EQ(c->shpOver->pos(), ringCorner(star - QPoint(3, 0)));
}

TEST_F(MapEventsTest, ARightButtonDragNeitherPansNorZoomsAndItsReleaseOpensTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(openAtZoom1());
    const QImage before = c->picMap->image();
    press(Qt::RightButton, Qt::RightButton, starPx(0));
    for (int i = 1; i <= 4; ++i)
        move(starPx(0) + QPoint(0, 20 * i), Qt::RightButton);
    EXPECT_EQ(c->picMap->image(), before) << "no redraw while dragging";
    move(starPx(3) + QPoint(1, 1), Qt::RightButton);
    EXPECT_EQ(c->shpOver->pos(), ringCorner(starPx(3))) << "the hover step follows the pointer";
    release(Qt::RightButton, Qt::NoButton, starPx(3) + QPoint(1, 1));
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(menuCaption, "Select Delta");
    EXPECT_EQ(c->picMap->image(), before) << "the release redraws the same view";
}

TEST_F(MapEventsTest, APressOnAPanelLeavesTheMenuArmedOrNot)
{
    ASSERT_NO_FATAL_FAILURE(openAtZoom1());
    move(starPx(2));
    QWidget* panel = c->lblDisplayOver;
    // Armed by a press on the map; a press on a panel keeps it armed.
    press(Qt::LeftButton, Qt::LeftButton, starPx(2));
    release(Qt::LeftButton, Qt::NoButton, starPx(2));
    press(Qt::RightButton, Qt::RightButton, QPointF(3, 3), panel);
    release(Qt::RightButton, Qt::NoButton, QPointF(3, 3), panel);
    EXPECT_EQ(menus, 0) << "a release on a panel opens nothing";
    release(Qt::RightButton, Qt::NoButton, starPx(2));
    EXPECT_EQ(menus, 1);
    // Disarmed by a zoom gesture; a press on a panel does not arm it.
    press(Qt::LeftButton, Qt::LeftButton, starPx(2));
    move(starPx(2) + QPoint(0, 5), Qt::LeftButton | Qt::RightButton);
    release(Qt::LeftButton, Qt::NoButton, starPx(2) + QPoint(0, 5));
    press(Qt::LeftButton, Qt::LeftButton, QPointF(3, 3), panel);
    release(Qt::LeftButton, Qt::NoButton, QPointF(3, 3), panel);
    release(Qt::RightButton, Qt::NoButton, starPx(2));
    EXPECT_EQ(menus, 1);
}

TEST_F(MapEventsTest, SelectingASystemOffThePictureRingsItWhereItIs)
{
    MapX[3] = 40000; // Delta far right of an 800 px window at zoom 1
    ASSERT_NO_FATAL_FAILURE(openAtZoom1());
    const double w = TwipsWidth(c->picMap);
    const QPointF far(std::floor(conv::RoundHalfEven(double(float(w) / 2) + 40000) / 15), starPx(0).y());
    ASSERT_GT(far.x(), c->picMap->width());
    // A drag keeps the pointer's events on the map beyond its edge.
    press(Qt::RightButton, Qt::RightButton, starPx(2));
    move(far, Qt::RightButton);
    chooseSelect = true;
    release(Qt::RightButton, Qt::NoButton, far);
    EXPECT_EQ(menuCaption, "Select Delta");
    EXPECT_EQ(c->lblDisplaySelect->Caption(),
              "::[ Delta ]::\r\nSecurity: 1\r\nTwenty constellation\r\nRegion Two region");
    EXPECT_EQ(c->shpSelect->pos(), (far - QPointF(2, 2)).toPoint());
    EXPECT_EQ(pixel(starPx(2)), DefaultStar) << "the picture is drawn as before";
    // Selected by a double click at the far point as well, after another star.
    move(starPx(1));
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, starPx(1));
    release(Qt::LeftButton, Qt::NoButton, starPx(1));
    EXPECT_EQ(c->shpSelect->pos(), ringCorner(starPx(1)));
    move(far);
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, far);
    release(Qt::LeftButton, Qt::NoButton, far);
    EXPECT_EQ(c->shpSelect->pos(), (far - QPointF(2, 2)).toPoint());
}

TEST_F(MapEventsTest, TheStarDisplayOptionsColourTheStars)
{
    ASSERT_NO_FATAL_FAILURE(openAtZoom1());
    const Colour luminosity[4] = {Colour(106, 106, 146), Colour(155, 155, 195), Colour(210, 210, 250), Colour(255, 255, 255)};
    const Colour security[4] = {Colour(70, 186, 141), Colour(255, 0, 0), Colour(64, 192, 128), Colour(0, 255, 0)};
    c->optStarDisplay[1]->click();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixel(starPx(i)), luminosity[i]) << "luminosity, star " << i;
    c->optStarDisplay[2]->click();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixel(starPx(i)), security[i]) << "security, star " << i;
    c->optStarDisplay[0]->click();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pixel(starPx(i)), DefaultStar) << "default, star " << i;
}

} // namespace
