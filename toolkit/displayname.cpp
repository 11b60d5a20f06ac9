/*
 * Builds the shown form of a name by decoding at most ShownNameLength code points, replacing
 * malformed bytes and control characters, and adding an ellipsis when text was cut.
 */
#include "toolkit/displayname.h"

#include "toolkit/text.h"

namespace text {

namespace {

bool IsControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace

QString DisplayName(std::string_view utf8)
{
    QString shown;
    size_t i = 0;
    int count = 0;
    while (i < utf8.size() && count < ShownNameLength) {
        char32_t c = NextCodePoint(utf8, i);
        if (c >= MalformedByte(0x80) && c <= MalformedByte(0xFF))
            c = 0xFFFD;
        else if (IsControl(c))
            c = U' ';
        const char32_t one[1] = {c};
        shown.append(QString::fromUcs4(one, 1));
        ++count;
    }
    // i stops short of the end only when the count limit ended the loop.
    if (i < utf8.size())
        shown.append(QChar(0x2026));
    return shown;
}

} // namespace text
