#include "data/database.h"
#include "toolkit/error.h"
#include "tests/fixtures/tempdir.h"
#include "tools/mapmaker.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mapmaker::FixtureMap map(dir.file("mapdata.mdb"));
        map.addRegion(1, "Alpha");
        map.addConstellation(10, 1, "Bravo");
        for (int id : {1, 2, 3})
            map.addSystem(id, 1, 10, "S" + std::to_string(id), id * 1.0, 0, 0, 0.5);
        map.close();
        db = Database::Open(dir.file("mapdata.mdb"));
    }
    TempDir dir;
    std::unique_ptr<Database> db;
};

} // namespace

TEST_F(RecordsetTest, MovesAndCounts)
{
    auto rs = db->OpenRecordset("SELECT * FROM qry_LoadStarArray");
    EXPECT_FALSE(rs->EOF_());
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    rs->MoveFirst();
    const int name = rs->fieldIndex("solarsystems.name");
    std::vector<std::string> names;
    while (!rs->EOF_()) {
        names.push_back(rs->field(name).toText());
        rs->MoveNext();
    }
    EXPECT_EQ(names, (std::vector<std::string>{"S1", "S2", "S3"}));
    EXPECT_EQ(rs->AbsolutePosition(), -1);
    EXPECT_THROW(rs->MoveNext(), RuntimeError);
    EXPECT_THROW(rs->field(name), RuntimeError);
}

TEST_F(RecordsetTest, ErrorsOfAnEmptyResultAndBadNames)
{
    auto rs = db->OpenRecordset("SELECT * FROM jumps");
    EXPECT_TRUE(rs->EOF_());
    EXPECT_THROW(rs->MoveLast(), RuntimeError);
    EXPECT_THROW(rs->MoveFirst(), RuntimeError);
    auto stars = db->OpenRecordset("SELECT * FROM qry_LoadStarArray");
    EXPECT_THROW(stars->fieldIndex("nosuchcolumn"), RuntimeError);
    EXPECT_THROW(db->OpenRecordset("SELECT * FROM nosuchtable"), RuntimeError);
    stars->Close();
    EXPECT_THROW(stars->EOF_(), RuntimeError);
}

TEST_F(RecordsetTest, QualifiedNamesAndLikeInAStatement)
{
    auto rs = db->OpenRecordset("SELECT * FROM qry_SearchList WHERE solarsystems.name Like '*s2*'");
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->field("solarsystemID").toInt32(), 2);
    EXPECT_EQ(rs->field("security").toText(), "0.5");
}

TEST_F(RecordsetTest, TheFileIsNeverWritten)
{
    // The connection is read-only: even a statement that would write is refused.
    EXPECT_THROW(db->OpenRecordset("DELETE FROM solarsystems"), RuntimeError);
    auto rs = db->OpenRecordset("SELECT * FROM solarsystems");
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
}

TEST(Database, MissingOrForeignFileFails)
{
    TempDir dir;
    EXPECT_THROW(Database::Open(dir.file("mapdata.mdb")), RuntimeError);
    std::ofstream(dir.file("junk.mdb")) << "this is not a database, just some text that is long enough";
    auto db = Database::Open(dir.file("junk.mdb"));
    EXPECT_THROW(db->OpenRecordset("SELECT * FROM qry_LoadStarArray"), RuntimeError);
}

TEST(Value, Conversions)
{
    EXPECT_THROW(Value().toDouble(), RuntimeError);
    EXPECT_THROW(Value().toText(), RuntimeError);
    EXPECT_EQ(Value::Real(2.5).toInt32(), 2);
    EXPECT_EQ(Value::Real(-2.5).toInt32(), -2);
    EXPECT_THROW(Value::Integer(int64_t(1) << 40).toInt32(), OverflowError);
    EXPECT_EQ(Value::Text(" 42 ").toInt32(), 42);
    EXPECT_THROW(Value::Text("abc").toDouble(), RuntimeError);
    EXPECT_EQ(Value::Real(-1).toText(), "-1");
    EXPECT_TRUE(Value::EqualOrNull(Value(), Value::Integer(3)));
    EXPECT_TRUE(Value::EqualOrNull(Value::Integer(3), Value::Real(3.0)));
    EXPECT_FALSE(Value::EqualOrNull(Value::Integer(3), Value::Integer(4)));
}
