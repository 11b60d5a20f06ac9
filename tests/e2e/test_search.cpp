// Searching by name and selecting a found system.
#include "tests/e2e/session.h"

namespace e2e {
namespace {

class SearchTest : public StarMapSession {
protected:
    // The result list's rectangle on the screen (60, 2040 twips in the tab;
    // 2355 twips wide, as tall as the layout leaves it).
    QRect list() const
    {
        const QPoint corner = tabControlPoint({{60, 2040}}, {0, 0});
        return {corner, QSize(2355 / 15, picture.bottom() - corner.y())};
    }

    // The rows shown, one vertical band per row: runs of lines with dark
    // text in the Security column (from 1000 twips in, 660 wide), whose
    // digits have no descenders to join two rows. Header lines come before
    // the list's first pure white line and are not counted.
    std::vector<std::pair<int, int>> rows(const QImage& img) const
    {
        const QRect r = list();
        int y = r.top() + 2;
        while (y < r.bottom() && img.pixel(r.left() + 30, y) != qRgb(255, 255, 255))
            ++y;
        std::vector<std::pair<int, int>> bands;
        bool inText = false;
        for (; y < r.bottom() - 20; ++y) {
            bool dark = false;
            for (int x = r.left() + 1000 / 15 + 2; x < r.left() + 1660 / 15 - 2 && !dark; ++x)
                dark = qGray(img.pixel(x, y)) < 140;
            if (dark && !inText)
                bands.emplace_back(y, y);
            if (dark)
                bands.back().second = y;
            inText = dark;
        }
        return bands;
    }
};

TEST_F(SearchTest, FoundSystemsAreListedAndADoubleClickedRowIsSelected)
{
    writeMap();
    launch();

    // The Search tab, the middle one of three on the tab control's top edge.
    desk.mouseMove(tabControlPoint({}, {82, 10}));
    desk.click(1);
    ASSERT_TRUE(waitScreen([&](const QImage& img) { return img.pixel(list().center()) == qRgb(255, 255, 255); }))
        << "the Search tab's result list did not show";
    EXPECT_TRUE(rows(shot).empty());

    // System names containing "ta", searched with Enter.
    desk.mouseMove(tabControlPoint({{60, 360}, {120, 1200}}, {40, 9}));
    desk.click(1);
    desk.type("ta");
    desk.key("Return");
    EXPECT_TRUE(waitScreen([&](const QImage& img) { return rows(img).size() == 2; }))
        << "expected Beta and Delta, saw " << rows(shot).size() << " rows";

    // Constellation names containing "ra" (Lyra, Draco), searched with the
    // button: Gamma, Delta and Epsilon. Focus on the text box selects its
    // text, so the new text replaces it.
    desk.mouseMove(tabControlPoint({{60, 360}, {120, 540}}, {30, 10}));
    desk.click(1);
    desk.mouseMove(tabControlPoint({{60, 360}, {120, 1200}}, {40, 9}));
    desk.click(1);
    desk.type("ra");
    desk.mouseMove(tabControlPoint({{60, 360}, {1650, 1200}}, {20, 9}));
    desk.click(1);
    std::vector<std::pair<int, int>> found;
    ASSERT_TRUE(waitScreen([&](const QImage& img) { return (found = rows(img)).size() == 3; }))
        << "expected Gamma, Delta and Epsilon, saw " << rows(shot).size() << " rows";

    // Rows come in system order; a double click on the third selects Epsilon.
    ASSERT_TRUE(ringAround(shot, starAt(Alpha), QColor(255, 255, 0)));
    desk.mouseMove({list().left() + 20, (found[2].first + found[2].second) / 2});
    desk.click(1, 2);
    EXPECT_TRUE(waitScreen([&](const QImage& img) {
        return ringAround(img, starAt(Epsilon), QColor(255, 255, 0)) &&
               !ringAround(img, starAt(Alpha), QColor(255, 255, 0));
    })) << "the double-clicked row's system was not selected";

    EXPECT_EQ(closeMain(), 0);
}

} // namespace
} // namespace e2e
