#include "interact/infotext.h"

#include "toolkit/convert.h"

QString InfoText(const SolarSystem& s)
{
    std::string t;
    t.reserve(s.name.size() + s.constellationName.size() + s.regionName.size() + 64);
    t += "::[ ";
    t += s.name;
    t += " ]::\r\nSecurity: ";
    t += conv::DoubleToText(s.security);
    t += "\r\n";
    t += s.constellationName;
    t += " constellation\r\n";
    t += s.regionName;
    t += " region";
    return QString::fromStdString(t);
}
