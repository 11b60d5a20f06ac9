// The shapes of Like pattern a search matches against every row (only runs,
// *literal*) take a short cut for ASCII text; they must agree with the full matcher.
#include "data/statement.h"

#include <gtest/gtest.h>

TEST(LikePatternShortCuts, AgreeWithThePatternLanguage)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    for (const Case c : {
             Case{"**", "", true},
             {"*", "\xC3\xA9", true},
             {"*ei*", "Keith", true},
             {"*EI*", "keith", true},
             {"*ei*", "ei", true},
             {"*ei*", "e", false},
             {"*ab*", "xaab", true},
             {"*ab*", "abx", true},
             {"*ab*", "xxa", false},
             {"*a'r*", "Ka'rel", true},
             {"* a*", "Vel ar", true},
             {"* a*", "Vela", false},
             {"*ei*", "K\xC3\xA9ith", false},         // é is no e
             {"*k*", "\xE2\x84\xAA", true},           // the Kelvin sign folds to k
             {"*\xE2\x84\xAA*", "Kelvin", true},
             {"*\xC3\xA4*", "x\xC3\x84x", true},      // ä in the pattern
             {"*a*", "\xC3\x84" "A", true},           // ASCII pattern, other text
             {"*a?*", "ab", true},
             {"*a?*", "ba", false},
             {"*[ae]i*", "Keith", true},
             {"*#*", "Sys1", true},
             {"*#*", "Sys", false},
             {"x*", "XY", true},
             {"*x", "yX", true},
             {"*x", "Xy", false},
         })
        EXPECT_EQ(sql::LikeMatch(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
}
