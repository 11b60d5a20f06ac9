#include "interact/infotext.h"

#include "toolkit/convert.h"
#include "toolkit/displayname.h"

QString InfoText(const SolarSystem& s)
{
    // Names as the map shows them: a bounded prefix on one line, so any name
    // lays out in bounded time and the panel keeps its four lines.
    QString t;
    t.reserve(3 * (text::ShownNameLength + 1) + 64);
    t += QStringLiteral("::[ ");
    t += text::DisplayName(s.name);
    t += QStringLiteral(" ]::\r\nSecurity: ");
    t += QString::fromStdString(conv::DoubleToText(s.security));
    t += QStringLiteral("\r\n");
    t += text::DisplayName(s.constellationName);
    t += QStringLiteral(" constellation\r\n");
    t += text::DisplayName(s.regionName);
    t += QStringLiteral(" region");
    return t;
}
