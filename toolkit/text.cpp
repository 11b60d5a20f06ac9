#include "toolkit/text.h"

#include <QChar>
#include <QString>

namespace text {

namespace {
bool continuation(unsigned char b) { return (b & 0xc0) == 0x80; }
} // namespace

char32_t DecodeNonAscii(std::string_view s, size_t& i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    // Sequence length and the range of the second byte, which rules out
    // overlong forms, surrogates and values past U+10FFFF.
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf;
    if (b >= 0xc2 && b <= 0xdf) {
        n = 2;
    } else if (b >= 0xe0 && b <= 0xef) {
        n = 3;
        if (b == 0xe0)
            lo = 0xa0;
        else if (b == 0xed)
            hi = 0x9f;
    } else if (b >= 0xf0 && b <= 0xf4) {
        n = 4;
        if (b == 0xf0)
            lo = 0x90;
        else if (b == 0xf4)
            hi = 0x8f;
    }
    if (n == 0 || s.size() - i < n) {
        ++i;
        return MalformedByte(b);
    }
    const auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < lo || second > hi) {
        ++i;
        return MalformedByte(b);
    }
    char32_t cp = b & (0x7fu >> n);
    for (size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if (!continuation(c)) {
            ++i;
            return MalformedByte(b);
        }
        cp = (cp << 6) | (c & 0x3fu);
    }
    i += n;
    return cp;
}

char32_t FoldCase(char32_t c)
{
    if (c < 0x80)
        return LowerAscii(c);
    if (c >= 0xd800 && c <= 0xdfff)
        return c;
    return QChar::toCaseFolded(c);
}

namespace {

// Latin letters whose stroke or bar is part of the letter, so no
// decomposition takes it off; the base letter a reader would type for them.
char32_t strokedBase(char32_t c)
{
    switch (c) {
    case 0xd8: case 0xf8: return 'o';   // Ø ø
    case 0x110: case 0x111: return 'd'; // Đ đ
    case 0x126: case 0x127: return 'h'; // Ħ ħ
    case 0x141: case 0x142: return 'l'; // Ł ł
    case 0x166: case 0x167: return 't'; // Ŧ ŧ
    case 0x131: return 'i';             // dotless ı
    default: return 0;
    }
}

bool latinWithMarks(char32_t c) { return (c >= 0xc0 && c <= 0x24f) || (c >= 0x1e00 && c <= 0x1eff); }

} // namespace

char32_t FoldForFind(char32_t c)
{
    if (c < 0x80)
        return LowerAscii(c);
    if (latinWithMarks(c)) {
        if (const char32_t base = strokedBase(c))
            return base;
        // A canonical decomposition starts with the base letter; some (ǖ, ấ)
        // decompose to a letter that decomposes again.
        for (int step = 0; step < 4 && QChar::decompositionTag(c) == QChar::Canonical; ++step) {
            const QString parts = QChar::decomposition(c);
            if (parts.isEmpty())
                break;
            c = parts.at(0).unicode();
        }
    }
    return FoldCase(c);
}

void AppendFoldedForFind(std::string_view s, std::string& out)
{
    unsigned char bytes[4];
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out += static_cast<char>(LowerAscii(b));
            ++i;
            continue;
        }
        const int n = EncodeUtf8(FoldForFind(DecodeNonAscii(s, i)), bytes);
        out.append(reinterpret_cast<const char*>(bytes), size_t(n));
    }
}

void AppendFolded(std::string_view s, std::u32string& out)
{
    for (size_t i = 0; i < s.size();)
        out += NextFolded(s, i);
}

int EncodeUtf8(char32_t c, unsigned char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xc0 | (c >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3f));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xe0 | (c >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3f));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3f));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xf0 | ((c >> 18) & 0x07));
    out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3f));
    out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3f));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3f));
    return 4;
}

} // namespace text
