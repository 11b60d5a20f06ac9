#include "data/mapdata.h"

void MapData::OpenMapData(const std::string& path)
{
    MapDatabase = Database::Open(path);
    SystemRecordset = MapDatabase->OpenRecordset("SELECT * FROM qry_LoadStarArray");
    JumpRecordset = MapDatabase->OpenRecordset("SELECT * FROM jumps");
    SystemKeys = KeyCollection();
    LoadSolarSystems();
    LoadJumps();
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
