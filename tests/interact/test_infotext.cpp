// The information panels' text, and what it does to a panel on the map.
#include "interact/infotext.h"
#include "toolkit/controls.h"
#include "toolkit/displayname.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

SolarSystem withNames(std::string name, std::string constellation = "Ten", std::string region = "One")
{
    SolarSystem s;
    s.name = std::move(name);
    s.constellationName = std::move(constellation);
    s.regionName = std::move(region);
    s.security = 0.45;
    return s;
}

} // namespace

TEST(InfoText, EveryNameIsShownBoundedOnOneLine)
{
    const std::string huge(10'000'000, 'x');
    const QString cut = QString(text::ShownNameLength, u'x') + QChar(0x2026);
    struct Case {
        const char* what;
        SolarSystem s;
        QString text;
    } const cases[] = {
        {"line breaks and an escape", withNames("two\nlines\r\nand\x1b[31mred", "C\tD", "R\rS"),
         QStringLiteral("::[ two lines  and [31mred ]::\r\nSecurity: 0.45\r\nC D constellation\r\nR S region")},
        {"right to left, kept as letters", withNames("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"),
         QStringLiteral("::[ \u05E9\u05DC\u05D5\u05DD ]::\r\nSecurity: 0.45\r\nTen constellation\r\nOne region")},
        {"ten million characters", withNames(huge, huge, huge),
         "::[ " + cut + " ]::\r\nSecurity: 0.45\r\n" + cut + " constellation\r\n" + cut + " region"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InfoText(c.s), c.text) << c.what;
}

// The hover panel sits above the selection panel; a name of many lines or
// of millions of characters neither pushes it over its neighbour nor costs
// more than a name of a few letters to lay out.
TEST(InfoText, APanelKeepsItsFourLinesAboveTheOtherPanel)
{
    QWidget map;
    map.resize(466, 169);
    AutoSizeLabel over(&map, 60, 90, 0xFFFF80, 0), select(&map, 60, 1200, 0x00FFFF, 0);
    select.setCaption(InfoText(withNames("Beta")));
    over.setCaption(InfoText(withNames("Alpha")));
    const int fourLines = over.height();

    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += "line\r\n";
    over.setCaption(InfoText(withNames(lines, lines, lines)));
    EXPECT_EQ(over.height(), fourLines);
    EXPECT_LT(over.geometry().bottom(), select.geometry().top());

    over.setCaption(InfoText(withNames(std::string(10'000'000, 'w'))));
    EXPECT_EQ(over.height(), fourLines);
    EXPECT_LT(over.width(), 200 * 40) << "a bounded prefix, not the whole name";
}
