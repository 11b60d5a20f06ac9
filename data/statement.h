#pragma once
// The program writes its statements in the dialect of its original database:
// qualified column names such as regions.name and Like with * ? # [..] patterns.
// These helpers make such statements run on SQLite.
#include <string>
#include <string_view>

namespace sql {

// Turns every qualified name outside string literals and quoted identifiers
// into one quoted identifier: regions.name -> "regions.name".
std::string AdaptStatement(std::string_view statement);

// The pattern language of Like: * any run, ? one character, # one digit,
// [abc] [!abc] [a-z] sets; an unclosed [ is a literal [. Letter case is ignored.
// Pattern and text are read by toolkit/text.h: a byte of malformed UTF-8 is
// one character, equal only to the same byte.
bool LikeMatch(std::string_view pattern, std::string_view text);

// A parsed Like pattern, for matching many texts against one pattern.
class LikePattern {
public:
    explicit LikePattern(std::string_view pattern);
    ~LikePattern();
    LikePattern(const LikePattern&) = delete;
    LikePattern& operator=(const LikePattern&) = delete;
    bool matches(std::string_view text) const;

private:
    struct Tokens;
    Tokens* m_tokens;
};

// Text as a string literal: enclosed in apostrophes, each apostrophe doubled.
std::string QuoteLiteral(std::string_view text);

} // namespace sql
