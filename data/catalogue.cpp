#include "toolkit/convert.h"
#include "toolkit/error.h"
#include "data/mapdata.h"

namespace {

// Source coordinates span about +-5e17; dividing by this after multiplying by
// the screen size in twips puts the map on the screen at zoom 1.
constexpr double CoordinateDivisor = 6e17;

void readText(const Value& v, std::string& out)
{
    out.clear();
    v.appendText(out);
}

} // namespace

void MapData::LoadSolarSystems()
{
    Recordset& rs = *SystemRecordset;
    BusyPointer busy(m_progress);
    // The screen size is a single-precision value, as the toolkit reports it.
    const double W = static_cast<float>(m_screen.width());
    const double H = static_cast<float>(m_screen.height());

    m_progress.setProgressVisible(true);
    m_progress.setLabel(QStringLiteral("Loading Solar Systems Coordinates..."));
    m_progress.setValue(0);
    m_progress.yield();

    rs.MoveLast();
    const int64_t n = rs.RecordCount();
    if (n > INT32_MAX)
        throw OverflowError();
    m_systems.assign(size_t(n), SolarSystem{});
    SystemKeys.Reserve(size_t(n));
    m_progress.setMax(int32_t(n));

    const int cId = rs.fieldIndex("solarsystemID"), cX = rs.fieldIndex("x"), cZ = rs.fieldIndex("z"),
              cName = rs.fieldIndex("solarsystems.name"), cConst = rs.fieldIndex("constellationID"),
              cConstName = rs.fieldIndex("constellations.name"), cRegion = rs.fieldIndex("regionID"),
              cRegionName = rs.fieldIndex("regions.name"), cLum = rs.fieldIndex("luminosity"),
              cSec = rs.fieldIndex("security");

    rs.MoveFirst();
    LoadRhythm rhythm(m_progress);
    std::string key;
    while (!rs.EOF_()) {
        const int32_t p = int32_t(rs.AbsolutePosition());
        rhythm.row(p);
        SolarSystem& s = m_systems[size_t(p)];
        const Value id = rs.field(cId);
        s.solarsystemID = id.toInt32();
        const double x = rs.field(cX).toDouble();
        const double z = rs.field(cZ).toDouble();
        s.mapX = conv::ToInt32(x * W / CoordinateDivisor);
        s.mapY = conv::ToInt32(z * H / CoordinateDivisor);
        readText(rs.field(cName), s.name);
        s.constellationID = rs.field(cConst).toInt32();
        readText(rs.field(cConstName), s.constellationName);
        s.regionID = rs.field(cRegion).toInt32();
        readText(rs.field(cRegionName), s.regionName);
        s.luminosity = rs.field(cLum).toDouble();
        s.security = rs.field(cSec).toDouble();

        if (id.type() == Value::Type::Integer) {
            // toInt32 took it unchanged: the key is "k" and its decimal text.
            SystemKeys.AddSystem(s.solarsystemID, p);
        } else {
            key.assign(1, 'k');
            id.appendText(key);
            SystemKeys.Add(key, p);
        }
        rs.MoveNext();
    }
    // Nothing reads the rows again: at a million systems they hold more than
    // the catalogue itself.
    SystemRecordset.reset();
}
