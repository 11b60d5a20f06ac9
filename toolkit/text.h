#pragma once
// Names as the program compares them: UTF-8 decoded to code points, letter
// case folded. The name matcher and the result list's sort both read text
// through here, so they agree on every text, malformed ones included.
//
// Names come from the map file unchecked. A byte that does not belong to a
// well-formed sequence (a stray continuation byte, a cut-off sequence, an
// overlong form, a surrogate, a value past U+10FFFF) stands for itself alone,
// and decoding goes on with the next byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The value a malformed byte decodes to: 0xDC00 plus the byte, U+DC80..U+DCFF.
// Well-formed text never decodes to these (they are surrogates), so a
// malformed byte equals only the same byte, never a letter.
constexpr char32_t MalformedByte(unsigned char b) { return 0xDC00 + b; }

constexpr char32_t LowerAscii(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

inline bool IsAscii(std::string_view s)
{
    unsigned char any = 0;
    for (char c : s)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The code point starting at s[i], which is not ASCII, and i moved past it.
char32_t DecodeNonAscii(std::string_view s, size_t& i);

// Simple case folding, one code point to one: the Kelvin sign becomes k, Σ
// and ς become σ, ß stays ß. Malformed bytes stay as they are.
char32_t FoldCase(char32_t c);

// The code point starting at s[i] (i < s.size()), and i moved past it.
inline char32_t NextCodePoint(std::string_view s, size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    return DecodeNonAscii(s, i);
}

// The same, case folded. ASCII stays inline: most names are ASCII.
inline char32_t NextFolded(std::string_view s, size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return LowerAscii(b);
    }
    return FoldCase(DecodeNonAscii(s, i));
}

// Appends the folded code points of s to out.
void AppendFolded(std::string_view s, std::u32string& out);

// Folding for finding, looser than FoldCase: letter case folded as FoldCase
// does, and a Latin letter with diacritics taken as its base letter (Å as a,
// ş as s, ø as o), so a text typed without accents finds names with them.
// Other scripts keep their letters. Malformed bytes stay as they are.
char32_t FoldForFind(char32_t c);

// Appends s folded for finding to out, in UTF-8's scheme (EncodeUtf8), so the
// folded bytes of a text occur in the folded bytes of a name exactly where the
// folded text occurs in the folded name.
void AppendFoldedForFind(std::string_view s, std::string& out);

// Writes c in UTF-8's scheme to out (1 to 4 bytes) and returns the count.
// Byte order of the results is code point order, malformed bytes' values
// included, so byte prefixes of folded texts order them as code points do.
int EncodeUtf8(char32_t c, unsigned char* out);

} // namespace text
