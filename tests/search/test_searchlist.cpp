// The result list: its text order, its rows and keys, sorting, and the view's setup.
#include "toolkit/convert.h"
#include "toolkit/error.h"
#include "search/listtext.h"
#include "tests/search/searchfixture.h"
#include "search/searchlist.h"

#include <QHeaderView>

#include <gmock/gmock.h>

#include <algorithm>

using searchtest::columnTexts;
using testing::ElementsAre;

TEST(CompareListText, IgnoresCaseThenPutsCapitalsFirst)
{
    struct Case {
        std::string a, b;
        int expected;
    };
    const std::vector<Case> cases = {
        {"abc", "ABD", -1},
        {"Zeta", "alpha", 1},
        {"ABC", "abc", -1},
        {"abc", "abc", 0},
        {"ab", "abc", -1},
        {"", "a", -1},
        // Numbers are text: '-' sorts before digits, "10" before "9".
        {"-0.5", "0.45", -1},
        {"-0.05", "-0.5", -1},
        {"10", "9", -1},
        // Beyond ASCII: case folded, then code point order.
        {"\xC3\xA4x", "\xC3\x84y", -1},     // äx < Äy
        {"\xC3\x84", "\xC3\xA4", -1},       // Ä < ä on the tie-break
        {"\xC3\xA9", "F", 1},               // é after F
        {"Stra\xC3\x9F" "e", "STRASSE", 1}, // ß is not ss
        {"\xE2\x84\xAA", "k", 1},           // the Kelvin sign folds to k, then ties on bytes
        {"\xE2\x84\xAA" "a", "kb", -1},
        // A byte of malformed UTF-8 stands for itself, after every letter: a
        // stray E4 byte is not ä.
        {"\xE4" "a", "\xC3\xA4" "b", 1},
        {"x\xC3" "a", "x\xC3" "b", -1},
        {"x\xC3" "a", "X\xC3" "A", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareListText(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(CompareListText(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

namespace {

void addRows(SearchListModel& m, const std::vector<std::array<std::string, 5>>& rows)
{
    for (const auto& r : rows)
        m.AddRow(r[0], {r[1], r[2], r[3], r[4]});
}

std::vector<std::string> keys(const SearchListModel& m)
{
    std::vector<std::string> out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.emplace_back(m.key(r));
    return out;
}

} // namespace

TEST(SearchListModel, HoldsRowsBackUntilPublishedAndRefusesARepeatedKey)
{
    SearchListModel m;
    addRows(m, {{"k1", "Alpha", "0.45", "Abcon", "Aridia"}, {"k2", "", "-0.5", "", "Black Rise"}});
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.heldBackCount(), 2);
    EXPECT_THROW(m.AddRow("k1", {"Other", "", "", ""}), RuntimeError);
    m.Publish();
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.heldBackCount(), 0);
    EXPECT_EQ(m.data(m.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(m.data(m.index(1, 3), Qt::DisplayRole).toString(), QStringLiteral("Black Rise"));
    EXPECT_EQ(m.data(m.index(1, 0), Qt::DisplayRole).toString(), QString());
    // A key refused while shown too; after Clear it is free again.
    EXPECT_THROW(m.AddRow("k2", {"Other", "", "", ""}), RuntimeError);
    m.Clear();
    EXPECT_EQ(m.rowCount(), 0);
    m.AddRow("k2", {"Again", "", "", ""});
    m.Publish();
    EXPECT_THAT(keys(m), ElementsAre("k2"));
}

TEST(SearchListModel, ManyKeysStayDistinct)
{
    // Enough rows to grow the key table several times.
    SearchListModel m;
    for (int i = 0; i < 5000; ++i)
        m.AddRow("k" + std::to_string(i), {"n", "", "", ""});
    for (int i = 0; i < 5000; i += 499)
        EXPECT_THROW(m.AddRow("k" + std::to_string(i), {"n", "", "", ""}), RuntimeError);
    m.AddRow("k5000", {"n", "", "", ""});
    m.Publish();
    EXPECT_EQ(m.rowCount(), 5001);
}

TEST(SearchListModel, SortsStablyAndKeepsSortingLaterFills)
{
    SearchListModel m;
    addRows(m, {{"k1", "b", "0.45", "X", "r2"},
                {"k2", "a", "-0.5", "Y", "r1"},
                {"k3", "B", "1", "Z", "r2"},
                {"k4", "c", "-0.05", "W", "r1"}});
    m.Publish();
    EXPECT_FALSE(m.sorted());
    EXPECT_THAT(keys(m), ElementsAre("k1", "k2", "k3", "k4"));

    m.Sort(1, false);
    EXPECT_THAT(columnTexts(m, 1), ElementsAre("-0.05", "-0.5", "0.45", "1"));
    m.Sort(0, true);
    EXPECT_THAT(columnTexts(m, 0), ElementsAre("c", "b", "B", "a"));
    // Equal regions keep the order they were shown in.
    m.Sort(3, false);
    EXPECT_THAT(keys(m), ElementsAre("k4", "k2", "k1", "k3"));
    m.Sort(3, true);
    EXPECT_THAT(keys(m), ElementsAre("k1", "k3", "k4", "k2"));

    m.Clear();
    m.Sort(0, false);
    addRows(m, {{"k9", "zz", "", "", ""}, {"k8", "Aa", "", "", ""}, {"k7", "aa", "", "", ""}});
    m.Publish();
    EXPECT_THAT(columnTexts(m, 0), ElementsAre("Aa", "aa", "zz"));
}

TEST(SearchListModel, SortMatchesThePlainTextOrder)
{
    // Texts alike in their first bytes, with and without letters beyond ASCII,
    // must come out exactly as a plain stable sort by CompareListText puts them.
    std::vector<std::string> longTexts;
    const std::vector<std::string> stems = {"Stationary", "STATIONARY", "Station", "Stat\xC3\xA9on", "stat\xC3\x89on",
                                            "St\xC3\xA5tionary", "", "\xE2\x84\xAA" "elvin", "kelvin", "Kelvin",
                                            "St\xE4tion", "Sta\xC3" "tion", "STA\xC3"};
    for (int i = 0; i < 200; ++i)
        longTexts.push_back(stems[size_t(i * 7 % int(stems.size()))] + std::string(size_t(i % 3), 'x') +
                            (i % 4 == 0 ? "" : std::to_string(i % 5)));
    // Short texts, which sort by their keys alone: securities with many equal
    // values, case pairs, texts around eight bytes, zero bytes, and texts whose
    // folded form is longer than their bytes (a malformed byte, the Kelvin sign).
    std::vector<std::string> shortTexts;
    const std::vector<std::string> shorts = {"1", "-1", "0", "0.5", "-0.05", "-0.5", "0.4567", "-0.1234", "1", "-1",
                                             "ab", "AB", "Ab", std::string("ab\0", 3), std::string("ab\0c", 4),
                                             std::string("\0", 1), "abcdefgh", "ABCDEFGH", "abcdefg", "abcdefghi",
                                             "abcdefgH", "ABCDEFGHI", "\xE4", "\xE4\xE4\xE4", "\xC3\xA4", "\xC3\x84",
                                             "\xE2\x84\xAA", "k", "K", "\xE2\x84\xAA" "abcde", "kabcde", "kabcdef",
                                             "abcdef\xC3\xA4", "ABCDEF\xC3\x84", "abcdefg\xC3\xA4", "\xFF", ""};
    for (int i = 0; i < 300; ++i)
        shortTexts.push_back(shorts[size_t(i * 11 % int(shorts.size()))]);
    SearchListModel m;
    for (const std::vector<std::string>* texts : {&longTexts, &shortTexts})
        for (bool descending : {false, true}) {
            std::vector<size_t> expected(texts->size());
            for (size_t i = 0; i < expected.size(); ++i)
                expected[i] = i;
            std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) {
                const std::string &x = (*texts)[a], &y = (*texts)[b];
                return descending ? CompareListText(y, x) < 0 : CompareListText(x, y) < 0;
            });
            std::vector<std::string> expectedKeys;
            for (size_t i : expected)
                expectedKeys.push_back("k" + std::to_string(i));
            m.Clear();
            for (size_t i = 0; i < texts->size(); ++i)
                m.AddRow("k" + std::to_string(i), {(*texts)[i], "", "", ""});
            m.Publish();
            m.Sort(0, descending);
            // The keys tell equal texts apart: their order must be stable too.
            EXPECT_EQ(keys(m), expectedKeys) << "descending " << descending;
        }
}

TEST(SearchListView, ReportColumnsAndBehaviour)
{
    SearchListView v;
    QHeaderView* h = v.header();
    ASSERT_EQ(v.model()->columnCount(), 4);
    const std::vector<std::pair<QString, int>> columns = {
        {"SolarSytems", 1000 / 15}, {"Security", 660 / 15}, {"Constellations", 1000 / 15}, {"Regions", 1000 / 15}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(v.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), columns[size_t(c)].first);
        EXPECT_EQ(h->sectionSize(c), columns[size_t(c)].second) << c;
    }
    EXPECT_FALSE(h->stretchLastSection());
    EXPECT_FALSE(v.rootIsDecorated());
    EXPECT_TRUE(v.uniformRowHeights());
    EXPECT_EQ(v.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(v.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(v.SortKey(), 0);
    EXPECT_EQ(v.SortOrder(), 0);
}

TEST(SearchListView, SelectionFollowsItsRowThroughASort)
{
    SearchListView v;
    SearchListModel& m = *v.listModel();
    addRows(m, {{"k1", "c", "", "", ""}, {"k2", "a", "", "", ""}, {"k3", "b", "", "", ""}});
    m.Publish();
    EXPECT_EQ(v.selectedRow(), -1);
    v.setCurrentIndex(m.index(0, 0));
    ASSERT_EQ(v.selectedRow(), 0);
    v.SortBy(0, 0);
    ASSERT_EQ(v.selectedRow(), 2);
    EXPECT_EQ(m.key(v.selectedRow()), "k1");
}

TEST(AppendListText, ReadsLikeTheGeneralConversion)
{
    std::vector<double> values = {0.0,   -0.0,    1.0,      -1.0,  0.45,   -0.5,    0.1,      1e-4,   -0.0001, 1e-5,
                                  1.5e-7, 123456.0, 1e14,   1e15,  1e16,   1.234567890123456789, 2.0 / 3, -1e300,
                                  5e-324, 0.30000000000000004};
    // Every security a generated map can hold, and then some.
    for (int i = -12000; i <= 12000; i += 7)
        values.push_back(i / 10000.0);
    for (double v : values) {
        std::string text;
        AppendListText(Value::Real(v), text);
        EXPECT_EQ(text, conv::DoubleToText(v)) << v;
    }
    const std::vector<std::pair<Value, std::string>> others = {
        {Value(), ""}, {Value::Integer(-42), "-42"}, {Value::Text("Ka'rel"), "Ka'rel"}};
    for (const auto& [v, expected] : others) {
        std::string text = "k";
        AppendListText(v, text);
        EXPECT_EQ(text, "k" + expected);
    }
}
