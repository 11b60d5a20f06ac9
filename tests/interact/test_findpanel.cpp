// The find box and the marks in the main window on a small map, driven with
// real Qt events: open, type, choose, close; marks while open and for the
// Search tab's rows.
#include "app/frmmain.h"
#include "interact/findpanel.h"
#include "tests/fixtures/printing.h"
#include "tests/fixtures/recordingprogress.h"
#include "tests/fixtures/tempdir.h"
#include "toolkit/application.h"
#include "tools/mapmaker.h"
#include "view/marks.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A 1280 x 960 screen, in twips.
const QSizeF Screen{19200, 14400};

double sourceX(int mapX) { return mapX * 6e17 / Screen.width(); }
double sourceZ(int mapY) { return mapY * 6e17 / Screen.height(); }

struct System {
    int64_t id, constellation, region;
    const char* name;
    int mapX, mapY;
};
// Three near the middle of the start view, two far off it in a region of
// their own. Ten: Alpha, Beta; Eleven: Gamma; Twelve: Delta, Deltora.
const System Systems[] = {{1, 10, 1, "Alpha", -900, 0},
                          {2, 10, 1, "Beta", -450, 300},
                          {3, 11, 1, "Gamma", 450, -200},
                          {4, 12, 2, "Delta", 60000, 40000},
                          {5, 12, 2, "Deltora", 90000, -30000}};

const QRgb Mark = PictureBox::ToQRgb(MarkColor);

class FindPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            mapmaker::FixtureMap file(dir.file("mapdata.mdb"));
            file.addRegion(1, "Inner");
            file.addRegion(2, "Outer Reach");
            file.addConstellation(10, 1, "Ten");
            file.addConstellation(11, 1, "Eleven");
            file.addConstellation(12, 2, "Twelve");
            for (const System& s : Systems)
                file.addSystem(s.id, s.region, s.constellation, s.name, sourceX(s.mapX), sourceZ(s.mapY), 5, 0.5);
            file.addLink(1, 2);
            file.addLink(2, 3);
            file.addLink(3, 4);
            file.addLink(4, 5);
        }
        data = std::make_unique<MapData>(progress, Screen);
        data->OpenMapData(dir.file("mapdata.mdb"));
        frm = std::make_unique<frmMain>(*data, loads, [] {});
        map = &frm->mapPanel();
        find = &frm->findPanel();
        box = &find->box();
        c = &map->controls();
        app::SetMsgBoxHook([this](const QString& text, const QString&, const QString&) { messages.push_back(text); });
        frm->resize(800, 500);
        frm->show();
        QApplication::setActiveWindow(frm.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
        map->view() = ViewState{1, 0, 0};
        map->RedrawMap(false);
    }
    void TearDown() override
    {
        app::SetMsgBoxHook({});
        EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    }

    QPoint starPx(int i) const
    {
        return {map->positions().x(size_t(i)) / 15, map->positions().y(size_t(i)) / 15};
    }
    bool inside(int i) const { return c->picMap->rect().contains(starPx(i)); }
    bool centred(int i) const
    {
        return std::abs(map->positions().x(size_t(i)) - c->picMap->width() * 15 / 2) <= 15 &&
               std::abs(map->positions().y(size_t(i)) - c->picMap->height() * 15 / 2) <= 15;
    }
    QImage picture() const { return c->picMap->image().convertToFormat(QImage::Format_RGB32); }
    // Mark pixels near a star, or over the whole picture.
    int marksNear(int i) const
    {
        const QImage img = picture();
        int n = 0;
        const QPoint at = starPx(i);
        for (int y = at.y() - 4; y <= at.y() + 4; ++y)
            for (int x = at.x() - 4; x <= at.x() + 4; ++x)
                n += img.rect().contains(x, y) && img.pixel(x, y) == Mark;
        return n;
    }
    int marks() const
    {
        const QImage img = picture();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == Mark;
        return n;
    }
    void type(const char* text) { QTest::keyClicks(box->text(), QString::fromUtf8(text)); }
    // The drop-down's rows, one a line.
    std::string rows() const
    {
        std::string r;
        for (int k = 0; k < box->list()->count(); ++k)
            r += box->list()->item(k)->text().toStdString() + "\n";
        return r;
    }

    TempDir dir;
    RecordingProgress progress;
    LoadRunner loads;
    std::unique_ptr<MapData> data;
    std::unique_ptr<frmMain> frm;
    MapPanel* map = nullptr;
    FindPanel* find = nullptr;
    FindBox* box = nullptr;
    const MapControls* c = nullptr;
    std::vector<QString> messages;
};

} // namespace

TEST_F(FindPanelTest, OpensAtTheTopRightAndClosesOnEscOrFocusLoss)
{
    const ViewControls& v = frm->viewPanel().controls();
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(v.chkMarkSearch->isChecked());

    // Ctrl+F from anywhere in the window, here the Search tab's text.
    frm->searchPanel().controls().txtFilter->setFocus();
    QTest::keyClick(frm.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text()->hasFocus());
    EXPECT_EQ(box->geometry().top(), 6);
    EXPECT_EQ(box->geometry().right(), c->picMap->width() - 6 - 1);
    // Clear of both information panels where they start.
    EXPECT_FALSE(box->geometry().intersects(c->lblDisplayOver->geometry()));
    EXPECT_FALSE(box->geometry().intersects(c->lblDisplaySelect->geometry()));

    type("zzz");
    EXPECT_EQ(box->count()->text(), "No match");
    // In the controls' colours, not the picture's black: the count line is readable.
    const QColor back = box->palette().color(QPalette::Window);
    EXPECT_NE(back, c->picMap->palette().color(QPalette::Window));
    EXPECT_NE(box->count()->palette().color(QPalette::WindowText), back);
    EXPECT_EQ(rows(), "");
    QTest::keyClick(box->text(), Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(c->picMap->hasFocus());

    // The button opens it empty; the focus going elsewhere closes it.
    QTest::mouseClick(v.cmdFind, Qt::LeftButton);
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text()->text().isEmpty());
    frm->searchPanel().controls().txtFilter->setFocus();
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(frm->searchPanel().controls().txtFilter->hasFocus());
}

TEST_F(FindPanelTest, ListsCandidatesWithKindAndRegionAndCountsSystems)
{
    find->OpenFind();
    type("DEL");
    EXPECT_EQ(rows(), "Delta (System, Outer Reach)\nDeltora (System, Outer Reach)\n");
    EXPECT_EQ(box->count()->text(), "2 systems");
    // The drop-down and the count line stay on the picture, under the text.
    EXPECT_TRUE(c->picMap->rect().contains(box->geometry()));
    EXPECT_GT(box->count()->geometry().top(), box->list()->geometry().bottom());
    EXPECT_GT(box->list()->geometry().top(), box->text()->geometry().bottom());
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(box->text(), Qt::Key_Backspace);
    EXPECT_EQ(rows(), "");
    EXPECT_EQ(box->count()->text(), "");
    // Two regions and a system hold an r, by name; one system counted.
    type("r");
    EXPECT_EQ(rows(), "Deltora (System, Outer Reach)\nInner (Region)\nOuter Reach (Region)\n");
    EXPECT_EQ(box->count()->text(), "1 systems");
    QTest::keyClick(box->text(), Qt::Key_Backspace);
    type("D\xC3\x89LT"); // accents fold: "DÉLT" finds Delta
    EXPECT_EQ(box->count()->text(), "2 systems");
}

// Choosing closes the box; a system is selected and centred, a constellation
// or region is fitted and its first system selected.
TEST_F(FindPanelTest, ChoosingEachKind)
{
    struct Case {
        const char* text;
        int downs; // Down presses before Enter
        int selected;
        std::vector<int> shown; // systems on the picture afterwards
        bool centre;
    };
    const Case cases[] = {
        {"delto", 0, 4, {4}, true},
        {"del", 1, 4, {4}, true},
        {"twelve", 0, 3, {3, 4}, false},
        {"outer", 0, 3, {3, 4}, false},
        {"ten", 0, 0, {0, 1}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        map->view() = ViewState{1, 0, 0};
        map->RedrawMap(false);
        find->OpenFind();
        type(k.text);
        for (int d = 0; d < k.downs; ++d)
            QTest::keyClick(box->text(), Qt::Key_Down);
        QTest::keyClick(box->text(), Qt::Key_Return);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(map->selectedSystem(), k.selected);
        for (int i : k.shown)
            EXPECT_TRUE(inside(i)) << Systems[i].name;
        if (k.centre)
            EXPECT_TRUE(centred(k.selected));
        else
            EXPECT_FALSE(inside(2)); // fitted close: Gamma is left out
        // The selection ring sits on the chosen star.
        EXPECT_EQ(c->shpSelect->Left(), map->positions().x(size_t(k.selected)) - 30.0);
    }
    // A click on a row chooses it too.
    find->OpenFind();
    type("gam");
    const QRect row = box->list()->visualItemRect(box->list()->item(0));
    QTest::mouseClick(box->list()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(map->selectedSystem(), 2);
    EXPECT_TRUE(centred(2));
}

TEST_F(FindPanelTest, MarksMatchesInsideThePictureWhileOpen)
{
    const QImage plain = picture();
    find->OpenFind();
    type("a"); // Alpha, Beta, Gamma, Delta, Deltora; the last two off the picture
    EXPECT_EQ(box->count()->text(), "5 systems");
    EXPECT_EQ(find->result().systems.size(), 5u);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(marksNear(i), 6) << Systems[i].name;
    EXPECT_FALSE(inside(3));
    EXPECT_FALSE(inside(4));
    const int shown = marks();
    // Rings of three stars, nothing for the two outside.
    EXPECT_EQ(shown, marksNear(0) + marksNear(1) + marksNear(2));
    type("lp"); // "alp": Alpha alone
    EXPECT_GT(marksNear(0), 6);
    EXPECT_EQ(marksNear(1), 0);

    // They follow a pan.
    map->view().offsetX += 300;
    map->RedrawMap(false);
    EXPECT_GT(marksNear(0), 6);
    EXPECT_EQ(marks(), marksNear(0));
    map->view().offsetX -= 300;
    map->RedrawMap(false);

    QTest::keyClick(box->text(), Qt::Key_Escape);
    EXPECT_EQ(marks(), 0);
    EXPECT_EQ(picture(), plain);
}

TEST_F(FindPanelTest, MarkSearchResultsFollowsNewSearches)
{
    const ViewControls& v = frm->viewPanel().controls();
    const SearchControls& s = frm->searchPanel().controls();
    s.txtFilter->setText("Alpha");
    frm->searchPanel().RunSearch();
    EXPECT_EQ(marks(), 0); // cleared at start: the picture is the plain one
    const QImage plain = picture();

    QTest::mouseClick(v.chkMarkSearch, Qt::LeftButton);
    ASSERT_TRUE(v.chkMarkSearch->isChecked());
    EXPECT_EQ(find->searchMarks(), std::vector<int32_t>{0});
    EXPECT_GT(marksNear(0), 6);
    EXPECT_EQ(marks(), marksNear(0));

    s.txtFilter->setText("e"); // Beta, Delta, Deltora
    frm->searchPanel().RunSearch();
    std::vector<int32_t> marked = find->searchMarks();
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(marksNear(0), 0);
    EXPECT_GT(marksNear(1), 6);

    QTest::mouseClick(v.chkMarkSearch, Qt::LeftButton);
    EXPECT_TRUE(find->searchMarks().empty());
    EXPECT_EQ(picture(), plain);
}

// With the box closed and the check box cleared the mark layers draw
// nothing: the picture is the one drawn without them.
TEST_F(FindPanelTest, BothOffDrawTheMapWithoutMarks)
{
    frm->viewPanel().controls().chkNames->click(); // names over the stars too
    map->RedrawMap(false);
    const QImage with = picture();
    map->overlays.marks.clear();
    map->RedrawMap(false);
    EXPECT_EQ(picture(), with);
}
