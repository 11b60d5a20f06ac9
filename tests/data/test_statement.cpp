/*
 * Tests the SQL helpers. AdaptStatement wraps dotted column names in double quotes but leaves
 * string literals, quoted or bracketed identifiers and decimal numbers alone. LikeMatch implements
 * the Access pattern language: * for any run, ? for one character, # for one digit, [..] sets with
 * ! negation and ranges, and an unclosed [ taken literally. It matches without regard to case,
 * also for non-ASCII letters, and counts UTF-8 characters rather than bytes. QuoteLiteral doubles
 * apostrophes inside single quotes.
 */
#include "data/statement.h"

#include <gtest/gtest.h>

TEST(AdaptStatement, QuotesQualifiedNamesOutsideLiterals)
{
    struct Case { const char* in; const char* out; };
    // Each case also shows what must stay untouched: a dot inside a literal, a doubled apostrophe,
    // an already quoted or bracketed name, a decimal number and a negative number.
    for (const Case c : {
             Case{"SELECT * FROM qry_LoadStarArray", "SELECT * FROM qry_LoadStarArray"},
             {"SELECT * FROM qry_SearchList WHERE constellations.name Like '*abc*'",
              "SELECT * FROM qry_SearchList WHERE \"constellations.name\" Like '*abc*'"},
             {"SELECT * FROM t WHERE regions.name Like '*a.b*'", "SELECT * FROM t WHERE \"regions.name\" Like '*a.b*'"},
             {"SELECT * FROM t WHERE n = 'it''s regions.name'", "SELECT * FROM t WHERE n = 'it''s regions.name'"},
             {"SELECT \"a.b\", [c.d] FROM t WHERE x = 1.5", "SELECT \"a.b\", [c.d] FROM t WHERE x = 1.5"},
             {"SELECT * FROM jumps WHERE fromRegionID = -5", "SELECT * FROM jumps WHERE fromRegionID = -5"},
             {"solarsystems.name", "\"solarsystems.name\""},
         })
        EXPECT_EQ(sql::AdaptStatement(c.in), c.out) << c.in;
}

TEST(LikeMatch, PatternLanguage)
{
    struct Case { const char* pattern; const char* text; bool match; };
    for (const Case c : {
             // "?" against "ä" shows that one pattern character takes a whole two-byte character.
             // A lone byte never matches part of a valid sequence, and a single-byte "\xE4" does
             // not match the UTF-8 "ä".
             Case{"*abc*", "xxabcxx", true}, {"*abc*", "ABC", true}, {"*abc*", "ab c", false}, {"**", "", true},
             {"*", "anything", true}, {"a?c", "abc", true}, {"a?c", "ac", false}, {"#1", "71", true},
             {"#1", "x1", false}, {"[abc]x", "bx", true}, {"[!abc]x", "bx", false}, {"[!abc]x", "dx", true},
             {"[a-c]", "B", true}, {"[a-c]", "d", false}, {"*[*", "x[y", true}, {"[abc", "[abc", true},
             {"*ka'r*", "Ka'rel", true}, {"*ab*cd*", "xxabyycdzz", true}, {"*ab*cd*", "cdab", false},
             {"*a *", "Ha Ka", true}, {"*a *", "Ha", false}, {"*ä*", "BÄR", true}, {"?", "ä", true},
             // A byte of malformed UTF-8 stands for itself; what follows it still matches.
             {"*a*", "x\xC3" "a", true}, {"x?a", "x\xC3" "a", true}, {"*\xC3*", "x\xC3" "a", true},
             {"*\xC3*", "\xC3\x83", false}, {"*\xE4*", "\xC3\xA4", false}, {"*[!a]b", "\xE2\x84" "b", true},
         })
        EXPECT_EQ(sql::LikeMatch(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
}

TEST(QuoteLiteral, DoublesApostrophes)
{
    // An empty text still gets its pair of quotes.
    EXPECT_EQ(sql::QuoteLiteral("Ka'rel"), "'Ka''rel'");
    EXPECT_EQ(sql::QuoteLiteral(""), "''");
}
