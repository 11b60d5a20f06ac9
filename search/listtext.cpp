#include "search/listtext.h"

#include "toolkit/convert.h"

#include <charconv>
#include <cmath>

void AppendListText(const Value& v, std::string& out)
{
    if (v.isNull())
        return;
    if (v.type() != Value::Type::Real) {
        v.appendText(out);
        return;
    }
    // Security is a real on every row; the general conversion's printf is the
    // dearest step of a large fill. to_chars with 15 significant digits gives
    // the same text but for the exponent letter's case.
    const double d = v.toDouble();
    if (d == 0 || !std::isfinite(d)) {
        out += conv::DoubleToText(d);
        return;
    }
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    if (ec != std::errc()) {
        out += conv::DoubleToText(d);
        return;
    }
    for (char* p = buf; p != end; ++p)
        if (*p == 'e')
            *p = 'E';
    out.append(buf, end);
}
