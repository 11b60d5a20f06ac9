// How a name is shown on the map and in the panels: bounded, one line.
#include "toolkit/displayname.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DisplayName, ShortNamesAndControlCharacters)
{
    // Each control character, C1 and line separators included, becomes one blank, so "\r\n" gives
    // two; an undecodable byte becomes U+FFFD; astral characters pass through as surrogate pairs.
    struct Case {
        const char* name;
        QString shown;
    } const cases[] = {
        {"", QString()},
        {"Jita", QStringLiteral("Jita")},
        {"\xC3\x85sgard", QStringLiteral("\u00C5sgard")},
        {"two\nlines\r\nend", QStringLiteral("two lines  end")},
        {"tab\tbell\a esc\x1b[31m", QStringLiteral("tab bell  esc [31m")},
        {"c1 \xC2\x85 ls \xE2\x80\xA8", QStringLiteral("c1   ls  ")},
        {"bad \xFF byte", QStringLiteral("bad \uFFFD byte")},
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", QStringLiteral("\u05E9\u05DC\u05D5\u05DD")},
        {"astral \xF0\x9F\x98\x80", QString::fromUtf8("astral \xF0\x9F\x98\x80")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::DisplayName(c.name), c.shown) << c.name;
}

TEST(DisplayName, LongNamesAreCutAtACodePoint)
{
    // A name of exactly ShownNameLength characters is shown whole, with no ellipsis.
    const std::string exact(text::ShownNameLength, 'a');
    EXPECT_EQ(text::DisplayName(exact), QString(text::ShownNameLength, u'a'));

    // Two-byte letters: the cut falls after whole letters, then the ellipsis.
    std::string longer;
    // The limit counts characters, not bytes: ShownNameLength + 1 letters of two bytes each keep
    // ShownNameLength letters and gain U+2026.
    for (int i = 0; i < text::ShownNameLength + 1; ++i)
        longer += "\xC3\xA9";
    const QString shown = text::DisplayName(longer);
    EXPECT_EQ(shown, QString(text::ShownNameLength, u'\u00E9') + QChar(0x2026));

    // Ten million bytes still give ShownNameLength characters plus the ellipsis.
    const std::string huge(10'000'000, 'x');
    EXPECT_EQ(text::DisplayName(huge).size(), text::ShownNameLength + 1);
}

} // namespace
