#include "toolkit/convert.h"
#include "toolkit/error.h"
#include "data/mapdata.h"

namespace {

// Jump results of this many rows or more show the loading window.
constexpr int64_t ShowWindowFrom = 1000;

// The system under "k" and the identifier's decimal text; a Null identifier
// leaves the bare "k", which no system has.
int32_t systemIndex(const KeyCollection& keys, const Value& id, std::string& key)
{
    // An integer in 32 bits is looked up by number, which finds what its text
    // would: doubles hold such integers exactly, and only they convert into this range.
    if (id.type() == Value::Type::Integer) {
        const double d = id.toDouble();
        if (d >= double(INT32_MIN) && d <= double(INT32_MAX))
            return keys.ItemOfSystem(int64_t(d));
    }
    key.assign(1, 'k');
    if (!id.isNull())
        id.appendText(key);
    return keys.Item(key);
}

} // namespace

void MapData::LoadJumps()
{
    BusyPointer busy(m_progress);
    loadJumpRows();
}

void MapData::loadJumpRows()
{
    Recordset& rs = *JumpRecordset;
    if (rs.EOF_()) {
        // A scope with no jumps leaving it: nothing to draw, not an error.
        Jumps.clear();
        JumpRecordset.reset();
        m_progress.setProgressVisible(false);
        return;
    }
    rs.MoveLast();
    const int64_t m = rs.RecordCount();
    if (m > INT32_MAX)
        throw OverflowError();
    Jumps.assign(size_t(m), Jump{});
    m_progress.setProgressVisible(m >= ShowWindowFrom);
    m_progress.SetupDisplay(QStringLiteral("Loading and mapping Jumps..."), int32_t(m));

    const int cFrom = rs.fieldIndex("fromSolarSystemID"), cTo = rs.fieldIndex("toSolarSystemID"),
              cFromC = rs.fieldIndex("fromConstellationID"), cToC = rs.fieldIndex("toConstellationID"),
              cFromR = rs.fieldIndex("fromRegionID"), cToR = rs.fieldIndex("toRegionID");

    rs.MoveFirst();
    LoadRhythm rhythm(m_progress);
    std::string key;
    while (!rs.EOF_()) {
        const int32_t p = int32_t(rs.AbsolutePosition());
        rhythm.row(p);
        Jump& j = Jumps[size_t(p)];
        j.fromSystem = systemIndex(SystemKeys, rs.field(cFrom), key);
        j.toSystem = systemIndex(SystemKeys, rs.field(cTo), key);
        if (Value::EqualOrNull(rs.field(cFromC), rs.field(cToC)))
            j.jumpType = SystemJump;
        else if (Value::EqualOrNull(rs.field(cFromR), rs.field(cToR)))
            j.jumpType = ConstellationJump;
        else
            j.jumpType = RegionJump;
        rs.MoveNext();
    }
    // A reload opens its own result: these rows are not read again.
    JumpRecordset.reset();
}

void MapData::reloadJumps(const std::string& statement)
{
    // Opening reads the whole result, which takes most of a big reload's
    // time: the hourglass shows from before the statement runs.
    BusyPointer busy(m_progress);
    JumpRecordset = MapDatabase->OpenRecordset(statement);
    loadJumpRows();
    ReturnFreedMemory();
    m_progress.setProgressVisible(false);
}

void MapData::LoadAllJumps() { reloadJumps("SELECT * FROM jumps"); }

void MapData::LoadRegionJumps(int32_t regionID)
{
    reloadJumps("SELECT * FROM jumps WHERE fromRegionID = " + conv::IntToText(regionID));
}

void MapData::LoadConstellationJumps(int32_t constellationID)
{
    reloadJumps("SELECT * FROM jumps WHERE fromConstellationID = " + conv::IntToText(constellationID));
}
