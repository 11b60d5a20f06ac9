#include "data/mapdata.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <utility>

void MapData::ReturnFreedMemory()
{
    // The loads' rows were freed in pieces the allocator keeps for reuse; at
    // a million systems that is hundreds of MB the program never needs again.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void MapData::OpenMapData(const std::string& path)
{
    MapDatabase = Database::Open(path);
    SystemRecordset = MapDatabase->OpenRecordset("SELECT * FROM qry_LoadStarArray");
    JumpRecordset = MapDatabase->OpenRecordset("SELECT * FROM jumps");
    SystemKeys = KeyCollection();
    LoadSolarSystems();
    LoadJumps();
    ReturnFreedMemory();
}

void MapData::CloseMapData()
{
    if (SystemRecordset)
        SystemRecordset->Close();
    if (JumpRecordset)
        JumpRecordset->Close();
    SystemRecordset.reset();
    JumpRecordset.reset();
    if (MapDatabase)
        MapDatabase->Close();
    MapDatabase.reset();
    SystemKeys = KeyCollection();
}

void MapData::SwapMap(MapData& other) noexcept
{
    std::swap(MapDatabase, other.MapDatabase);
    std::swap(SystemRecordset, other.SystemRecordset);
    std::swap(JumpRecordset, other.JumpRecordset);
    std::swap(SystemKeys, other.SystemKeys);
    Jumps.swap(other.Jumps);
    m_systems.swap(other.m_systems);
}
