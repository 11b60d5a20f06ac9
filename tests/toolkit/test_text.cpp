// Decoding and case folding of names, shared by the name matcher and the
// result list's sort.
#include "toolkit/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Bad(b) is the value text::MalformedByte gives a byte that is not part of well-formed UTF-8; each
// such byte decodes to a value of its own.
constexpr char32_t Bad(unsigned char b) { return text::MalformedByte(b); }

struct Case {
    const char* what;
    std::string bytes;
    std::u32string decoded;
    std::u32string folded;
};

const std::vector<Case>& cases()
{
    // Folding is per code point: the Kelvin sign becomes k, both sigmas become σ and ß stays ß. A
    // cut-off, overlong, surrogate or too-large sequence gives one Bad value per byte, and a byte
    // after a cut-off lead is read afresh, so the a after a lone 0xC3 survives.
    static const std::vector<Case> c = {
        {"empty", "", U"", U""},
        {"ASCII", "aZ*[9", U"aZ*[9", U"az*[9"},
        {"two bytes", "\xC3\x84", U"\u00C4", U"\u00E4"},
        {"three bytes", "\xE2\x84\xAA", U"\u212A", U"k"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600", U"\U0001F600"},
        {"sigma and final sigma", "\xCE\xA3\xCF\x82", U"\u03A3\u03C2", U"\u03C3\u03C3"},
        {"sharp s folds to itself", "\xC3\x9F", U"\u00DF", U"\u00DF"},
        {"cut-off lead then a letter", "x\xC3" "a", {U'x', Bad(0xC3), U'a'}, {U'x', Bad(0xC3), U'a'}},
        {"cut-off lead at the end", "A\xC3", {U'A', Bad(0xC3)}, {U'a', Bad(0xC3)}},
        {"stray continuation", "\x80" "B", {Bad(0x80), U'B'}, {Bad(0x80), U'b'}},
        {"three bytes cut after two", "\xE2\x84" "A", {Bad(0xE2), Bad(0x84), U'A'}, {Bad(0xE2), Bad(0x84), U'a'}},
        {"overlong", "\xC0\xAF", {Bad(0xC0), Bad(0xAF)}, {Bad(0xC0), Bad(0xAF)}},
        {"overlong three bytes", "\xE0\x80\xAF", {Bad(0xE0), Bad(0x80), Bad(0xAF)}, {Bad(0xE0), Bad(0x80), Bad(0xAF)}},
        {"surrogate", "\xED\xA0\x80", {Bad(0xED), Bad(0xA0), Bad(0x80)}, {Bad(0xED), Bad(0xA0), Bad(0x80)}},
        {"past U+10FFFF", "\xF4\x90\x80\x80",
         {Bad(0xF4), Bad(0x90), Bad(0x80), Bad(0x80)}, {Bad(0xF4), Bad(0x90), Bad(0x80), Bad(0x80)}},
        {"no lead byte", "\xFF\xC4", {Bad(0xFF), Bad(0xC4)}, {Bad(0xFF), Bad(0xC4)}},
    };
    return c;
}

} // namespace

TEST(Text, DecodesAndFoldsEachCase)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        std::u32string decoded, folded, appended;
        // NextCodePoint advances i itself, so each call must consume at least one byte or the loop
        // never ends.
        for (size_t i = 0; i < c.bytes.size();)
            decoded += text::NextCodePoint(c.bytes, i);
        for (size_t i = 0; i < c.bytes.size();)
            folded += text::NextFolded(c.bytes, i);
        // Folding the whole string in one call must give what the step-by-step folding gives.
        text::AppendFolded(c.bytes, appended);
        EXPECT_EQ(decoded, c.decoded);
        EXPECT_EQ(folded, c.folded);
        EXPECT_EQ(appended, c.folded);
        // IsAscii is true exactly when every decoded value is below 0x80, the empty case included.
        EXPECT_EQ(text::IsAscii(c.bytes), std::all_of(c.decoded.begin(), c.decoded.end(), [](char32_t x) {
                      return x < 0x80;
                  }));
    }
}

TEST(Text, EncodingKeepsTheOrderOfCodePoints)
{
    // Well-formed text encodes back to its bytes.
    for (const Case& c : cases()) {
        // Cases with a value in 0xDC80 to 0xDCFF, where the malformed-byte values lie, are
        // skipped: they stand for bytes that were never well-formed.
        if (std::find_if(c.decoded.begin(), c.decoded.end(), [](char32_t x) { return x >= 0xDC80 && x <= 0xDCFF; }) !=
            c.decoded.end())
            continue;
        std::string back;
        for (char32_t x : c.decoded) {
            unsigned char buf[4];
            // EncodeUtf8 returns how many of the four bytes it wrote.
            back.append(reinterpret_cast<const char*>(buf), size_t(text::EncodeUtf8(x, buf)));
        }
        EXPECT_EQ(back, c.bytes) << c.what;
    }
    // Byte order is code point order, the values of malformed bytes included.
    const std::vector<char32_t> ascending = {0, U'a', 0x7F, 0x80, 0xE4, 0x7FF, 0x800, 0x212A, Bad(0x80), Bad(0xFF),
                                             0xE000, 0xFFFF, 0x10000, 0x10FFFF};
    // Each neighbouring pair must encode to bytes that sort strictly before the next, so sorting
    // encoded names bytewise sorts them by code point; the Bad values sit between U+212A and
    // U+E000.
    for (size_t k = 0; k + 1 < ascending.size(); ++k) {
        unsigned char a[4] = {}, b[4] = {};
        const int na = text::EncodeUtf8(ascending[k], a), nb = text::EncodeUtf8(ascending[k + 1], b);
        EXPECT_TRUE(std::lexicographical_compare(a, a + na, b, b + nb)) << std::hex << uint32_t(ascending[k]);
    }
}

// Finding folds accents as well as case, on both sides, and leaves the
// matcher's folding (and so the Search tab) as it was.
TEST(Text, FoldsForFinding)
{
    struct FindCase {
        const char* what;
        std::string bytes;
        std::string folded;
    };
    // Latin letters lose their marks (Å to a, ǖ to u, Ø to o, Ł to l), while Greek and Cyrillic
    // letters are only lower-cased.
    const FindCase cases[] = {
        {"ASCII", "AsGard-9", "asgard-9"},
        {"ring above", "\xC3\x85sgard", "asgard"},
        {"acute, cedilla, caron", "\xC3\x89\xC3\xA7\xC5\xA1", "ecs"},
        {"two marks on one letter", "\xC7\x96", "u"},               // ǖ
        {"a letter of the extended block", "\xE1\xBA\xA4", "a"},    // Ấ
        {"stroked letters", "\xC3\x98rsted \xC5\x81\xC3\xB3" "d\xC5\xBA", "orsted lodz"},
        {"Kelvin sign is case folded only", "\xE2\x84\xAA", "k"},
        {"Greek keeps its letters", "\xCE\x86", "\xCE\xAC"},         // Ά to ά, not α
        {"Cyrillic keeps its letters", "\xD0\x99", "\xD0\xB9"},      // Й to й, not и
        {"sharp s stays", "\xC3\x9F", "\xC3\x9F"},
        {"malformed byte stays itself", "a\xC3" "b", "a\xED\xB3\x83" "b"},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The text is appended, so what out already held must remain.
        std::string out = "kept ";
        text::AppendFoldedForFind(c.bytes, out);
        EXPECT_EQ(out, "kept " + c.folded);
    }
    // The matcher's folding keeps accents apart.
    std::u32string folded;
    // The matcher's folding only lower-cases Å, keeping accented and plain letters apart.
    text::AppendFolded("\xC3\x85", folded);
    EXPECT_EQ(folded, U"\u00E5");
}
