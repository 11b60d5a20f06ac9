/*
 * Rewrites statements for SQLite and matches Like patterns. AdaptStatement scans the statement
 * once, copying quoted parts and numbers as they stand and wrapping each dotted name in double
 * quotes. A LikePattern folds its pattern through toolkit/text and parses it into tokens once.
 * matches then folds each text the same way and runs matchTokens, with short cuts for a pattern of
 * runs only and for a run, ASCII literals and a run. LikeMatch builds a pattern for one text.
 */
#include "data/statement.h"

#include "toolkit/text.h"

#include <cctype>
#include <vector>

namespace sql {

namespace {
bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
} // namespace

std::string AdaptStatement(std::string_view s)
{
    std::string out;
    out.reserve(s.size() + 8);
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\'' || c == '"' || c == '[') {
            // Copy a literal or quoted identifier unchanged; a doubled quote stays inside.
            const char close = c == '[' ? ']' : c;
            // Inside apostrophes or double quotes a doubled closer is skipped as an escape, so
            // 'it''s' stays one literal; brackets have no escape. With no closer the part runs to
            // the end of the statement.
            size_t j = i + 1;
            while (j < s.size()) {
                if (s[j] == close) {
                    if (close != ']' && j + 1 < s.size() && s[j + 1] == close) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            const size_t end = j < s.size() ? j + 1 : j;
            out.append(s.substr(i, end - i));
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < s.size() && (identChar(s[j]) || s[j] == '.'))
                ++j;
            out.append(s.substr(i, j - i));
            i = j;
        } else if (identStart(c)) {
            size_t j = i;
            while (j < s.size() && identChar(s[j]))
                ++j;
            // Only one dot is joined: a.b.c becomes "a.b".c, since the scan resumes after b and
            // copies the second dot alone.
            if (j + 1 < s.size() && s[j] == '.' && identStart(s[j + 1])) {
                size_t k = j + 1;
                while (k < s.size() && identChar(s[k]))
                    ++k;
                out += '"';
                out.append(s.substr(i, k - i));
                out += '"';
                i = k;
            } else {
                out.append(s.substr(i, j - i));
                i = j;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string QuoteLiteral(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    // Each apostrophe is doubled: it's becomes 'it''s'.
    for (char c : text) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

namespace {

struct Token {
    enum Kind { AnyRun, One, Digit, Set, Literal };
    explicit Token(Kind k, char32_t c = 0) : kind(k), ch(c) {}
    Kind kind;
    char32_t ch = 0;
    bool negate = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

std::u32string decode(std::string_view s)
{
    std::u32string out;
    text::AppendFolded(s, out);
    return out;
}

std::vector<Token> parse(const std::u32string& p)
{
    std::vector<Token> toks;
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == '*') {
            // Consecutive stars collapse into one run, which matches the same texts and saves
            // backtracking.
            if (toks.empty() || toks.back().kind != Token::AnyRun)
                toks.emplace_back(Token::AnyRun);
        } else if (c == '?') {
            toks.emplace_back(Token::One);
        } else if (c == '#') {
            toks.emplace_back(Token::Digit);
        } else if (c == '[') {
            // A set ends at the first ], so ] cannot be a member. A leading ! negates it, x-y
            // inside is a range and any other character stands for itself, so [a-] holds a and -.
            const size_t close = p.find(U']', i + 1);
            if (close == std::u32string::npos) {
                toks.emplace_back(Token::Literal, U'[');
                continue;
            }
            Token t(Token::Set);
            size_t j = i + 1;
            if (j < close && p[j] == '!') { t.negate = true; ++j; }
            while (j < close) {
                if (j + 2 < close && p[j + 1] == '-') { t.ranges.push_back({p[j], p[j + 2]}); j += 3; }
                else { t.ranges.push_back({p[j], p[j]}); ++j; }
            }
            toks.push_back(std::move(t));
            i = close;
        } else {
            toks.emplace_back(Token::Literal, c);
        }
    }
    return toks;
}

bool matchOne(const Token& t, char32_t c)
{
    switch (t.kind) {
    case Token::One: return true;
    case Token::Digit: return c >= '0' && c <= '9';
    case Token::Literal: return t.ch == c;
    case Token::Set: {
        bool in = false;
        for (auto [lo, hi] : t.ranges)
            if (c >= lo && c <= hi) { in = true; break; }
        // A negated set accepts what falls in none of its ranges; an empty [] matches nothing and
        // [!] anything.
        return in != t.negate;
    }
    case Token::AnyRun: return false;
    }
    return false;
}

// Single-character tokens and runs: match with backtracking to the last run.
// at(i) is the folded character i of a text of n characters.
template <class At>
bool matchTokens(const std::vector<Token>& toks, size_t n, At at)
{
    // starT and starS remember the last run and the text position it was tried from; on a mismatch
    // the run swallows one more character and matching restarts after it. For *b against abb the
    // run takes a, b matches, the leftover b fails, so the run takes ab and the last b matches.
    size_t ti = 0, si = 0, starT = std::string::npos, starS = 0;
    while (si < n) {
        if (ti < toks.size() && toks[ti].kind != Token::AnyRun && matchOne(toks[ti], at(si))) {
            ++ti; ++si;
        } else if (ti < toks.size() && toks[ti].kind == Token::AnyRun) {
            starT = ti++;
            starS = si;
        } else if (starT != std::string::npos) {
            ti = starT + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    // Once the text is used up, only trailing runs may remain, as they match the empty rest.
    while (ti < toks.size() && toks[ti].kind == Token::AnyRun)
        ++ti;
    return ti == toks.size();
}

} // namespace

struct LikePattern::Tokens {
    std::vector<Token> toks;
    // Shapes a search uses on every row, matched without decoding ASCII text:
    // only runs (matches everything), or *literal* with ASCII letters.
    bool anything = false;
    bool contains = false;
    std::string needle; // folded
};

// The pattern is folded by the same function as the texts, so both sides compare in one case.
LikePattern::LikePattern(std::string_view pattern) : m_tokens(new Tokens{parse(decode(pattern)), false, false, {}})
{
    const std::vector<Token>& toks = m_tokens->toks;
    m_tokens->anything = toks.size() == 1 && toks[0].kind == Token::AnyRun;
    // The contains shortcut needs a run at each end and only literals below 128 between: *ab*
    // gives needle ab, while *a?b* or a non-ASCII literal keeps the general match.
    if (toks.size() >= 3 && toks.front().kind == Token::AnyRun && toks.back().kind == Token::AnyRun) {
        std::string needle;
        bool ok = true;
        for (size_t i = 1; i + 1 < toks.size() && ok; ++i) {
            ok = toks[i].kind == Token::Literal && toks[i].ch < 128;
            needle += char(toks[i].ch);
        }
        if (ok) {
            m_tokens->contains = true;
            m_tokens->needle = std::move(needle);
        }
    }
}

LikePattern::~LikePattern() { delete m_tokens; }

bool LikePattern::matches(std::string_view text) const
{
    const Tokens& t = *m_tokens;
    if (t.anything)
        return true;
    // ASCII text folds byte by byte; other text may hold letters that fold
    // into ASCII ones (the Kelvin sign into k), so it is decoded first.
    if (text::IsAscii(text)) {
        const auto at = [text](size_t i) { return text::LowerAscii(static_cast<unsigned char>(text[i])); };
        if (t.contains) {
            const std::string& nd = t.needle;
            if (nd.size() > text.size())
                return false;
            // A plain substring search: each start position compares the needle against the
            // lowered bytes.
            for (size_t i = 0; i + nd.size() <= text.size(); ++i) {
                size_t j = 0;
                while (j < nd.size() && at(i + j) == char32_t(static_cast<unsigned char>(nd[j])))
                    ++j;
                if (j == nd.size())
                    return true;
            }
            return false;
        }
        return matchTokens(t.toks, text.size(), at);
    }
    // Reused buffer: matching runs once per row of a search.
    thread_local std::u32string s;
    s.clear();
    text::AppendFolded(text, s);
    // The lambda reads the thread_local buffer directly, so it needs no capture.
    return matchTokens(t.toks, s.size(), [](size_t i) { return s[i]; });
}

bool LikeMatch(std::string_view pattern, std::string_view text) { return LikePattern(pattern).matches(text); }

} // namespace sql
