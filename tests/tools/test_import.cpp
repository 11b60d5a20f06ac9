// starmap-import: CSV tables in, a map file the viewer reads out.

#include "data/mapdata.h"
#include "tests/fixtures/recordingprogress.h"
#include "tests/fixtures/tempdir.h"
#include "tests/tools/db_helpers.h"
#include "tools/csvreader.h"
#include "tools/importer.h"
#include "toolkit/displayname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testhelp::Db;
using testhelp::Row;

// Checks the CSV importer both through mapmaker::importMap and through the starmap-import
// executable run by the shell. Each case writes its tables into a fresh TempDir, usually through
// import(), which fills ImportOptions and returns the ImportSummary. Results are read back with Db
// queries or with the viewer's own MapData loader. Error cases check the exact "file:line:column:
// message" text and that a failure leaves earlier files as they were and adds none. Command-line
// cases go through run(), which sends stdout and stderr to files in the directory, reads them into
// a RunResult with the exit code and deletes them.
void writeFile(const std::string& path, std::string_view text)
{
    // Binary mode writes CR and LF bytes exactly as given, which the line-end cases depend on.
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file unchanged; a missing file gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> filesIn(const TempDir& dir)
{
    std::set<std::string> names;
    // Names only, one level deep; tests compare the set to prove nothing else, such as a temporary
    // file, was left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.insert(e.path().filename().string());
    return names;
}

// Writes the tables into `dir` and imports them into map.mdb there.
mapmaker::ImportSummary import(const TempDir& dir, std::string_view systems, const char* jumps = nullptr,
                               bool yDown = false, const char* output = "map.mdb")
{
    // The table is always named systems.csv, so every expected systems error starts with that
    // name.
    writeFile(dir.file("systems.csv"), systems);
    mapmaker::ImportOptions options;
    options.systemsPath = dir.file("systems.csv");
    options.outputPath = dir.file(output);
    options.yDown = yDown;
    // nullptr means no links table at all; an empty string still writes jumps.csv, which the
    // empty-links case needs.
    if (jumps) {
        writeFile(dir.file("jumps.csv"), jumps);
        options.jumpsPath = dir.file("jumps.csv");
    }
    return mapmaker::importMap(options);
}

// Builds strings by character count, for example: "Æ" is two bytes, so repeated("Æ", 60) is 60
// characters but 120 bytes.
std::string repeated(std::string_view s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// Column 3 of this query's rows is the system name, as the format test reads it.
const char* const StarArray = "SELECT * FROM qry_LoadStarArray";

// ------------------------------------------------------------------ errors

TEST(ImportErrors, NameFileLineAndColumnAndWriteNothing)
{
    struct Case {
        std::string systems;
        const char* jumps; // nullptr: no links table
        std::string expected; // "file:line:column: message", file without its folder
        // Changed only by the cases whose output names one of the inputs.
        const char* output = "map.mdb";
    };
    // Two valid systems with ids 1 and 2, the base for the links-table cases.
    const char* const good = "id,name,x,y\n1,A,0,0\n2,B,1,1\n";
    const std::vector<Case> cases = {
        {"id,name,x\n1,A,0\n", nullptr, "systems.csv:1:1: missing required column 'y'"},
        {"id,name,x,y\n1,A,0,0\n2,B,east,1\n", nullptr, "systems.csv:3:5: x: 'east' is not a number"},
        {"id,name,x,y\n1,A,nan,0\n", nullptr, "systems.csv:2:5: x: 'nan' is not a number"},
        {"id,name,x,y\n1,A,+-1,0\n", nullptr, "systems.csv:2:5: x: '+-1' is not a number"},
        {"id,name,x,y\n1,A,\"1,5\",0\n", nullptr, "systems.csv:2:5: x: '1,5' is not a number"},
        {"id,name,x,y,security\n1,A,0,0,high\n", nullptr, "systems.csv:2:9: security: 'high' is not a number"},
        {"id,name,x,y\n1.5,A,0,0\n", nullptr, "systems.csv:2:1: id: '1.5' is not a whole number"},
        {"id,name,x,y\n3000000000,A,0,0\n", nullptr,
         "systems.csv:2:1: id: 3000000000 is out of range; ids run from -2147483648 to 2147483647"},
        {"id,name,x,y\n1,A,0,0\n1,B,1,1\n", nullptr, "systems.csv:3:1: duplicate id 1, first on line 2"},
        {good, "from,to\n1,2\n1,7\n", "jumps.csv:3:3: no system has the id 7"},
        {good, "from,too\n1,2\n", "jumps.csv:1:1: missing required column 'to'"},
        {"", nullptr,
         "systems.csv:1:1: the file is empty; it needs a header row naming its columns, then one row per system"},
        {"\xEF\xBB\xBF\r\n\r\n", nullptr,
         "systems.csv:1:1: the file is empty; it needs a header row naming its columns, then one row per system"},
        {good, "", "jumps.csv:1:1: the file is empty; it needs a header row naming its columns, then one row per link"},
        {"id,name,x,y\r\n", nullptr, "systems.csv:2:1: no systems after the header"},
        {good, "from,to\n", "jumps.csv:2:1: no links after the header"},
        {"id,name,x,y\n1,\"A,0,0\n", nullptr, "systems.csv:2:3: this quote is never closed"},
        {"id,name,x,y\n1,\"A\"x,0,0\n", nullptr,
         "systems.csv:2:6: text after a closing quote; quotes inside a quoted field are doubled"},
        {"id,name,x,y\n1,A,0\n", nullptr, "systems.csv:2:5: this row has 3 fields, the header 4"},
        {"id,name,x,y\n1,A,0,0,9\n", nullptr, "systems.csv:2:9: this row has 5 fields, the header 4"},
        {"id,name,x,y\n1,\xFF,0,0\n", nullptr, "systems.csv:2:3: name: the text is not valid UTF-8"},
        {"id,name,x,y,X\n", nullptr, "systems.csv:1:13: column 'x' appears twice"},
        // Columns count characters, not bytes; a quoted line break moves the lines on.
        {"id,name,x,y\n1,Ærø,zz,0\n", nullptr, "systems.csv:2:7: x: 'zz' is not a number"},
        {"id,name,x,y\n1,\"A\nB\",0,0\n2,C,zz,0\n", nullptr, "systems.csv:4:5: x: 'zz' is not a number"},
        // Lines end at CRLF, LF or a lone CR alike, in blank lines and in quoted fields too.
        {"id,name,x,y\r1,A,0,0\r2,Bee,zz,0\r", nullptr, "systems.csv:3:7: x: 'zz' is not a number"},
        {"id,name,x,y\r\r\r1,A,0,0\r\n\r\n\n2,B,zz,0\r", nullptr, "systems.csv:7:5: x: 'zz' is not a number"},
        {"id,name,x,y\r1,\"A\rB\rC\",0,zz\r", nullptr, "systems.csv:4:6: y: 'zz' is not a number"},
        {"id,name,x,y\r1,\"A\r\nB\",zz,0\r", nullptr, "systems.csv:3:4: x: 'zz' is not a number"},
        // A quoted field is at most 60 characters, with control characters and stray bytes escaped.
        {"id,name,x,y\n1,A," + std::string(5'000'000, '9') + "z,0\n", nullptr,
         "systems.csv:2:5: x: '" + std::string(60, '9') + "…' is not a number"},
        {"id,name,x,y\n1,A,\x1b[2J,0\n", nullptr, "systems.csv:2:5: x: '\\x1b[2J' is not a number"},
        {"id,name,x,y\n1,A,0,\xC2\x9B" "31m\xFF\x7F\n", nullptr, "systems.csv:2:7: y: '\\xc2\\x9b31m\\xff\\x7f' is not a number"},
        {"id,name,x,y\n\a,A,0,0\n", nullptr, "systems.csv:2:1: id: '\\x07' is not a whole number"},
        {"id,name,x,y\n" + std::string(100, '7') + ",A,0,0\n", nullptr,
         "systems.csv:2:1: id: " + std::string(60, '7') +
             "… is out of range; ids run from -2147483648 to 2147483647"},
        {"id,name,x,y\n1,A,0," + repeated("Æ", 70) + "\n", nullptr,
         "systems.csv:2:7: y: '" + repeated("Æ", 60) + "…' is not a number"},
        // The output is one of the inputs, however spelled: refused before anything is read.
        {good, nullptr, "systems.csv: the output is the same file as the systems table; write the map to another file",
         "systems.csv"},
        {good, "from,to\n1,2\n",
         "./jumps.csv: the output is the same file as the links table; write the map to another file", "./jumps.csv"},
        {"id,name,x,y\n1,A,zz,0\n", nullptr,
         "systems.csv: the output is the same file as the systems table; write the map to another file",
         "systems.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TempDir dir;
        // An earlier map at the output path shows that a failed import never overwrites it.
        writeFile(dir.file("map.mdb"), "an earlier map");
        // A file of the user's that bears the name a temporary file once had.
        writeFile(dir.file("map.mdb.part"), "the user's own file");
        try {
            import(dir, c.systems, c.jumps, false, c.output);
            // Reaching this line means the import succeeded, which fails the case.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            // Expected text is the directory joined with the case's message, so the file is named
            // by the path as it was given, "./" included.
            EXPECT_EQ(e.what(), (dir.path() / c.expected).string());
        }
        // The earlier files are untouched and nothing else was left behind.
        EXPECT_EQ(readFile(dir.file("map.mdb")), "an earlier map");
        EXPECT_EQ(readFile(dir.file("map.mdb.part")), "the user's own file");
        // Inputs stay untouched as well, including when the output names one of them.
        EXPECT_EQ(readFile(dir.file("systems.csv")), c.systems);
        if (c.jumps) {
            EXPECT_EQ(readFile(dir.file("jumps.csv")), c.jumps);
        }
        // The exact set of files fails the case if a temporary file or a new map is left.
        std::set<std::string> expectedFiles{"map.mdb", "map.mdb.part", "systems.csv"};
        if (c.jumps)
            expectedFiles.insert("jumps.csv");
        EXPECT_EQ(filesIn(dir), expectedFiles);
    }
}

// ------------------------------------------------------------ files

TEST(ImportFiles, AFileNamedLikeTheTemporaryOneIsNeverTouched)
{
    TempDir dir;
    const std::string table = "id,name,x,y\n1,A,0,0\n2,B,1,1\n";
    // The systems table itself is called map.mdb.part, the output's name plus ".part", so the
    // importer's temporary file must not take that name.
    writeFile(dir.file("map.mdb.part"), table);
    mapmaker::ImportOptions options;
    options.systemsPath = dir.file("map.mdb.part");
    options.outputPath = dir.file("map.mdb");
    EXPECT_EQ(mapmaker::importMap(options).systems, 2);
    EXPECT_EQ(readFile(dir.file("map.mdb.part")), table);
    EXPECT_EQ(Db(dir.file("map.mdb")).count("SELECT COUNT(*) FROM solarsystems"), 2);
    // Only the input and the new map remain, so the temporary file was removed after use.
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"map.mdb", "map.mdb.part"}));
}

TEST(ImportFiles, InputsThatAreNotRegularFilesAreRefusedAtOnce)
{
    // Each kind of odd input is tried as the systems table and as the links table.
    for (const bool fifo : {true, false})
        for (const bool asJumps : {false, true}) {
            SCOPED_TRACE(std::string(fifo ? "FIFO" : "folder") + (asJumps ? " as links" : " as systems"));
            TempDir dir;
            writeFile(dir.file("s.csv"), "id,name,x,y\n1,A,0,0\n");
            writeFile(dir.file("j.csv"), "from,to\n1,1\n");
            const std::string odd = dir.file("odd");
            // A FIFO with no writer would hang a plain open or read.
            ASSERT_TRUE(fifo ? ::mkfifo(odd.c_str(), 0600) == 0 : std::filesystem::create_directory(odd));
            mapmaker::ImportOptions options;
            options.systemsPath = asJumps ? dir.file("s.csv") : odd;
            options.jumpsPath = asJumps ? odd : dir.file("j.csv");
            options.outputPath = dir.file("map.mdb");
            try {
                mapmaker::importMap(options);
                ADD_FAILURE() << "no error";
            } catch (const std::exception& e) {
                // The message is the path and the reason only, with no line or column.
                EXPECT_EQ(std::string(e.what()), odd + ": not a regular file");
            }
            // No map.mdb is created when an input is refused.
            EXPECT_EQ(filesIn(dir), (std::set<std::string>{"j.csv", "odd", "s.csv"}));
        }
}

// ------------------------------------------------------------ formats

TEST(ImportFormats, DelimitersQuotesByteOrderMarkAndLineEndsReadAlike)
{
    // Three systems: a plain name, doubled quotes, the delimiter inside a name.
    const std::vector<std::pair<const char*, std::string>> variants = {
        {"comma, LF", "id,name,x,y\n1,Alpha,0,0\n2,\"Beta \"\"B\"\" Prime\",10,0\n3,\"Gamma, Far\",0,10\n"},
        {"semicolon, CRLF, byte-order mark, decimal comma",
         "\xEF\xBB\xBFid;name;x;y\r\n1;Alpha;0;0\r\n2;\"Beta \"\"B\"\" Prime\";10,0;0\r\n3;Gamma, Far;0;10\r\n"},
        {"tab, columns reordered and capitalised, an unknown column, blank lines, no last line end",
         "Y\tName\tnotes\tID\tX\n0\tAlpha\tx\t1\t0\n\n0\t\"Beta \"\"B\"\" Prime\"\t\t2\t10\n10\tGamma, Far\ty\t3\t0"},
        {"spaces around fields and signs", "id , name,x,y\n 1 , Alpha , +0 ,0\n2,\"Beta \"\"B\"\" Prime\",1e1,0\n"
                                           "3,\"Gamma, Far\", 0,+10.0 \n"},
    };
    // The first variant's rows become the reference, and every later variant must match them
    // exactly, coordinates included: "10,0" read with a decimal comma and "1e1" both give 10.
    std::vector<Row> first;
    for (const auto& [label, text] : variants) {
        SCOPED_TRACE(label);
        TempDir dir;
        const mapmaker::ImportSummary s = import(dir, text);
        EXPECT_EQ(s.systems, 3);
        const std::vector<Row> rows = Db(dir.file("map.mdb")).rows(StarArray);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0][3], "Alpha");
        EXPECT_EQ(rows[1][3], "Beta \"B\" Prime");
        EXPECT_EQ(rows[2][3], "Gamma, Far");
        if (first.empty())
            first = rows;
        EXPECT_EQ(rows, first);
    }
}

// Region and constellation names get ids from 1 in order of first appearance, and blanks become
// "None" with ids of their own. A blank security reads as 0 and a blank luminosity as 1, as rows
// 11 and 12 show.
TEST(ImportFormats, OptionalColumnsDefaultAndNamesGetIdsInOrderOfFirstAppearance)
{
    TempDir dir;
    import(dir, "id,name,x,y,region,constellation,security,luminosity\n"
                "10,A,0,0,North,Ash,0.5,2\n"
                "11,B,1,0,South,Ash,,\n"
                "12,C,2,0,North,Birch,-0.3,\n"
                "13,D,3,0,,,1,0.5\n");
    Db db(dir.file("map.mdb"));
    EXPECT_EQ(db.rows("SELECT * FROM regions ORDER BY regionID"),
              (std::vector<Row>{{"1", "North"}, {"2", "South"}, {"3", "None"}}));
    // The same name in another region is another constellation.
    EXPECT_EQ(db.rows("SELECT * FROM constellations ORDER BY constellationID"),
              (std::vector<Row>{{"1", "1", "Ash"}, {"2", "2", "Ash"}, {"3", "1", "Birch"}, {"4", "3", "None"}}));
    // The expected -0.3 text is the 17-significant-digit form of the nearest double, showing a
    // number was stored rather than the text "-0.3".
    EXPECT_EQ(db.rows("SELECT solarsystemID, regionID, constellationID, security, luminosity FROM solarsystems"),
              (std::vector<Row>{{"10", "1", "1", "0.5", "2"},
                                {"11", "2", "2", "0", "1"},
                                {"12", "1", "3", "-0.29999999999999999", "1"},
                                {"13", "3", "4", "1", "0.5"}}));

    // With no optional columns, every system falls into one "None" region and constellation with
    // security 0 and luminosity 1.
    TempDir bare;
    import(bare, "id,name,x,y\n1,A,0,0\n2,B,1,1\n");
    Db plain(bare.file("map.mdb"));
    EXPECT_EQ(plain.rows("SELECT * FROM regions"), (std::vector<Row>{{"1", "None"}}));
    EXPECT_EQ(plain.rows("SELECT * FROM constellations"), (std::vector<Row>{{"1", "1", "None"}}));
    EXPECT_EQ(plain.rows("SELECT DISTINCT security, luminosity FROM solarsystems"), (std::vector<Row>{{"0", "1"}}));
}

// Ties the importer's threshold to the viewer's shown length at compile time, so the two cannot
// drift apart unnoticed.
static_assert(mapmaker::LongNameLength == size_t(text::ShownNameLength), "the warning counts what the viewer cuts");

TEST(ImportFormats, NamesLongerThanTheViewerShowsAreKeptWholeAndCounted)
{
    // 200 characters is the limit and 201 counts as long.
    const std::string ascii200(200, 'n'), ascii201(201, 'n');
    // Characters, not bytes: 200 two-byte characters are not long.
    const std::string wide200 = repeated("Æ", 200), wide201 = repeated("Æ", 201);
    TempDir dir;
    const mapmaker::ImportSummary s =
        import(dir, "id,name,x,y,constellation,region\n"
                    "1," + ascii200 + ",0,0,C,R\n"
                    "2," + ascii201 + ",1,0,C,R\n"
                    "3," + wide200 + ",2,0,C,R\n"
                    "4," + wide201 + ",3,0," + ascii201 + ",R\n"
                    "5,E,4,0," + ascii201 + ",R\n"
                    "6,F,5,0,C," + wide201 + "\n");
    // Systems 2 and 4, the long constellation once, the long region.
    EXPECT_EQ(s.longNames, 4);
    Db db(dir.file("map.mdb"));
    // Long names are stored whole, not cut to the shown length.
    EXPECT_EQ(db.rows("SELECT name FROM solarsystems WHERE solarsystemID IN (2, 4) ORDER BY solarsystemID"),
              (std::vector<Row>{{ascii201}, {wide201}}));
    // Regions appear in first-appearance order, so the long region name gets id 2.
    EXPECT_EQ(db.rows("SELECT name FROM regions ORDER BY regionID"), (std::vector<Row>{{"R"}, {wide201}}));

    TempDir plain;
    // A name of exactly 200 characters is not counted.
    EXPECT_EQ(import(plain, "id,name,x,y\n1," + ascii200 + ",0,0\n").longNames, 0);
}

// ------------------------------------------------------------ scaling

std::vector<std::pair<double, double>> positions(const std::string& path)
{
    // Rows come back in insertion order, the same as the order of the input rows.
    std::vector<std::pair<double, double>> xz;
    Db(path).each("SELECT x, z FROM solarsystems ORDER BY rowid", [&](sqlite3_stmt* st) {
        xz.emplace_back(sqlite3_column_double(st, 0), sqlite3_column_double(st, 1));
    });
    return xz;
}

TEST(ImportScaling, FillsTheMapKeepingShapeWithTheMiddleAtTheOriginAndNorthUp)
{
    // 200 wide, 100 high, its middle at (200, 100); the third point is the northernmost.
    const char* const table = "id,name,x,y\n1,SW,100,50\n2,SE,300,50\n3,NW,100,150\n";
    using P = std::vector<std::pair<double, double>>;
    // The wider extent, 200, spans the map's 1e18, so one unit is 5e15. SW at (100, 50) is 100
    // left of the middle, giving x = -5e17. It is 50 below the middle, giving y offset -2.5e17,
    // which is negated to z = 2.5e17 since north is up.
    TempDir dir;
    import(dir, table);
    // The screen's y grows downwards, so north is the smaller z.
    EXPECT_EQ(positions(dir.file("map.mdb")), (P{{-5e17, 2.5e17}, {5e17, 2.5e17}, {-5e17, -2.5e17}}));
    // With yDown the y offset keeps its sign, so every z flips relative to the first import.
    TempDir down;
    import(down, table, nullptr, true);
    EXPECT_EQ(positions(down.file("map.mdb")), (P{{-5e17, -2.5e17}, {5e17, -2.5e17}, {-5e17, 2.5e17}}));

    // A single system has no spread and lands at the origin.
    TempDir one;
    import(one, "id,name,x,y\n1,Alone,12345,-6789\n");
    EXPECT_EQ(positions(one.file("map.mdb")), (P{{0, 0}}));
}

TEST(ImportScaling, AnyRangeLandsInsideTheMap)
{
    // Spreads from nanounits to 1e302 must all scale into the same map.
    for (double unit : {1e-9, 1.0, 1e300}) {
        SCOPED_TRACE(unit);
        std::string table = "id,name,x,y\n";
        for (int i = 0; i < 50; ++i) {
            // Two %.17g numbers and the id fit well within 120 bytes.
            char row[120];
            std::snprintf(row, sizeof row, "%d,S%d,%.17g,%.17g\n", i, i, (i * 37 % 101 - 20) * unit,
                          (i * 53 % 89 - 70) * unit * 0.5);
            table += row;
        }
        TempDir dir;
        import(dir, table);
        double widest = 0;
        for (const auto& [x, z] : positions(dir.file("map.mdb"))) {
            EXPECT_LE(std::abs(x), 5e17);
            EXPECT_LE(std::abs(z), 5e17);
            widest = std::max({widest, std::abs(x), std::abs(z)});
        }
        // Exact equality: the wider span must reach the edge precisely, with nothing lost to
        // rounding.
        EXPECT_EQ(widest, 5e17);
    }
}

TEST(ImportScaling, ASpreadTooSmallToScaleIsNoSpread)
{
    struct Case {
        const char *a, *b;     // "x,y" of the two systems
        double ax, az, bx, bz; // where they land
    };
    // Spreads of 1e-300 and below, down to the smallest subnormal 5e-324, put both systems at the
    // origin, while 1e-290 still spans the map.
    const std::vector<Case> cases = {
        {"0,0", "0,1e-300", 0, 0, 0, 0},
        {"0,0", "1e-300,0", 0, 0, 0, 0},
        {"-1e-300,-1e-300", "1e-300,1e-300", 0, 0, 0, 0},
        {"0,0", "5e-324,0", 0, 0, 0, 0},
        // Still just scalable: the two ends of the map.
        {"0,0", "1e-290,0", -5e17, 0, 5e17, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        TempDir dir;
        import(dir, std::string("id,name,x,y\n1,A,") + c.a + "\n2,B," + c.b + "\n");
        // NULL would read back as 0: the type shows that real numbers were written.
        Db db(dir.file("map.mdb"));
        EXPECT_EQ(db.rows("SELECT DISTINCT typeof(x), typeof(z) FROM solarsystems"), (std::vector<Row>{{"real", "real"}}));
        using P = std::vector<std::pair<double, double>>;
        // Coordinates must be exact, with the first system on the left edge when the spread is
        // scalable.
        EXPECT_EQ(positions(dir.file("map.mdb")), (P{{c.ax, c.az}, {c.bx, c.bz}}));
    }
}

// ------------------------------------------------------------ links

TEST(ImportLinks, StoredBothWaysOnceWithSelfLoopsSkipped)
{
    TempDir dir;
    // The header order "to,from" shows columns are matched by name. Rows 2-1, 1-2 and 2-1 are one
    // link seen three times, so 2 repeats; 3-3 is a self-loop; 3-2 is a second link. Two links
    // stored both ways give 4 rows.
    const mapmaker::ImportSummary s = import(dir,
                                             "id,name,x,y,constellation,region\n"
                                             "1,A,0,0,Ash,North\n2,B,1,0,Ash,North\n3,C,2,0,Elm,South\n",
                                             "to,from\n2,1\n1,2\n2,1\n3,3\n3,2\n");
    // jumpRows counts stored rows, two per distinct link.
    EXPECT_EQ(s.jumpRows, 4);
    EXPECT_EQ(s.selfLoops, 1);
    EXPECT_EQ(s.repeatedLinks, 2);
    // Each row carries the region and constellation of both ends.
    EXPECT_EQ(Db(dir.file("map.mdb")).rows("SELECT * FROM jumps ORDER BY rowid"),
              (std::vector<Row>{{"1", "1", "1", "2", "1", "1"},
                                {"1", "1", "2", "1", "1", "1"},
                                {"1", "1", "2", "3", "2", "2"},
                                {"2", "2", "3", "2", "1", "1"}}));
}

// ------------------------------------------------------------ round trip

// Names the viewer must show as written: quotes, delimiters, accents.
std::string nameOf(int i)
{
    // The index suffix keeps every name unique, while the parts give quotes, a delimiter and
    // non-ASCII letters.
    static const char* const parts[] = {"Ka'rel", "Vel \"Old\" Tarin", "Ærø, Nord", "Sō", "Plain"};
    return std::string(parts[i % 5]) + " " + std::to_string(i);
}

// CSV quoting: the whole field in quotes, with each quote inside doubled.
std::string quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

TEST(ImportRoundTrip, TheViewersOwnLoaderFindsEverySystemNameAndLink)
{
    constexpr int Count = 60;
    // Name comes first and lines end in CRLF, so column order and line ends are exercised along
    // the way.
    std::string systems = "name,id,x,y,constellation,region,security,luminosity\r\n";
    // Ids run 1000 upward, x = i % 8, y = i / 8, a new constellation every 6 rows and a new region
    // every 20. Security steps by tenths, e.g. i = 0 gives (0 - 10) / 10 = -1.0. Luminosity cycles
    // 1 to 4.
    for (int i = 0; i < Count; ++i)
        systems += quoted(nameOf(i)) + "," + std::to_string(1000 + i) + "," + std::to_string(i % 8) + "," +
                   std::to_string(i / 8) + ",C" + std::to_string(i / 6) + ",R" + std::to_string(i / 20) + "," +
                   std::to_string((i % 21 - 10) / 10.0) + "," + std::to_string(1 + i % 4) + "\r\n";
    std::string jumps = "from,to\r\n";
    std::set<std::pair<int32_t, int32_t>> links;
    for (int i = 0; i + 1 < Count; ++i) {
        // Every third i links to i * 7 mod 60 and the rest to i + 1. For example, i = 3 links to
        // 21, while i = 0 and i = 30 map to themselves and are skipped.
        const int j = i % 3 == 0 ? (i * 7) % Count : i + 1;
        if (j == i)
            continue;
        jumps += std::to_string(1000 + i) + "," + std::to_string(1000 + j) + "\r\n";
        // Both directions are recorded, since the importer stores each link both ways; the set
        // merges any link produced twice.
        links.insert({1000 + i, 1000 + j});
        links.insert({1000 + j, 1000 + i});
    }
    TempDir dir;
    import(dir, systems, jumps.c_str());

    RecordingProgress progress;
    MapData data(progress, QSizeF(19200, 14400));
    data.OpenMapData(dir.file("map.mdb"));
    // The checks below rely on SolarSystems keeping the input's row order.
    ASSERT_EQ(data.SolarSystems().size(), size_t(Count));
    for (int i = 0; i < Count; ++i) {
        const SolarSystem& s = data.SolarSystems()[size_t(i)];
        SCOPED_TRACE(s.solarsystemID);
        EXPECT_EQ(s.solarsystemID, 1000 + i);
        EXPECT_EQ(s.name, nameOf(i));
        EXPECT_EQ(s.constellationName, "C" + std::to_string(i / 6));
        EXPECT_EQ(s.regionName, "R" + std::to_string(i / 20));
        EXPECT_DOUBLE_EQ(s.luminosity, 1 + i % 4);
    }
    std::set<std::pair<int32_t, int32_t>> loaded;
    // Jumps hold positions in SolarSystems, so they are mapped back to ids for comparison.
    for (const Jump& j : data.Jumps)
        loaded.insert({data.SolarSystems()[size_t(j.fromSystem)].solarsystemID,
                       data.SolarSystems()[size_t(j.toSystem)].solarsystemID});
    // Equal size plus equal sets means the loader holds no duplicated link.
    EXPECT_EQ(data.Jumps.size(), links.size());
    EXPECT_EQ(loaded, links);
    data.CloseMapData();
}

TEST(ImportRoundTrip, TheShippedExampleImports)
{
    TempDir dir;
    // The example tables are read from the source tree's examples folder.
    const std::string root = STARMAP_SOURCE_DIR "/examples/";
    mapmaker::ImportOptions options;
    options.systemsPath = root + "lanterns-systems.csv";
    options.jumpsPath = root + "lanterns-jumps.csv";
    options.outputPath = dir.file("lanterns.mdb");
    const mapmaker::ImportSummary s = mapmaker::importMap(options);
    EXPECT_GE(s.systems, 20);
    // More rows than systems, as two rows are stored per link.
    EXPECT_GT(s.jumpRows, s.systems);
    RecordingProgress progress;
    MapData data(progress, QSizeF(19200, 14400));
    data.OpenMapData(dir.file("lanterns.mdb"));
    EXPECT_EQ(int64_t(data.SolarSystems().size()), s.systems);
    EXPECT_EQ(int64_t(data.Jumps.size()), s.jumpRows);
    data.CloseMapData();
}

// ------------------------------------------------------------ command line

struct RunResult {
    int exitCode;
    std::string out, err;
};

RunResult run(const TempDir& dir, const std::string& args, const std::string& program = IMPORT_EXE)
{
    // Program and paths are double-quoted so spaces survive the shell; both streams go to files,
    // so the tool sees no terminal.
    const std::string cmd = "\"" + program + "\" " + args + " >\"" + dir.file("out.txt") +
                            "\" 2>\"" + dir.file("err.txt") + "\"";
    const int status = std::system(cmd.c_str());
    // An exit by signal, or any abnormal end, reports -1.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    RunResult r{code, readFile(dir.file("out.txt")), readFile(dir.file("err.txt"))};
    std::filesystem::remove(dir.file("out.txt"));
    std::filesystem::remove(dir.file("err.txt"));
    return r;
}

TEST(ImportCommand, SummaryOnStdoutWarningsInOneLineAndNoProgressOffATerminal)
{
    TempDir dir;
    writeFile(dir.file("s.csv"), "id,name,x,y\n1,A,0,0\n2,B,1,1\n3,C,2,0\n");
    // Links: 1-2 once, 2-1 a repeat, 3-3 and 1-1 self-loops, 2-3 new; two links give 4 rows, with
    // 2 self-loops and 1 repeat.
    writeFile(dir.file("j.csv"), "from,to\n1,2\n2,1\n3,3\n2,3\n1,1\n");
    const std::string out = dir.file("map.mdb");
    const RunResult r = run(dir, "--systems \"" + dir.file("s.csv") + "\" --jumps \"" + dir.file("j.csv") +
                                     "\" -o \"" + out + "\"");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Stdout carries only the one summary line, since progress is shown only on a terminal.
    EXPECT_EQ(r.out, out + ": 3 systems, 1 constellations, 1 regions, 4 jump rows\n");
    EXPECT_EQ(r.err, "starmap-import: warnings: self-loops skipped: 2, repeated links stored once: 1\n");
    EXPECT_EQ(Db(out).count("SELECT COUNT(*) FROM jumps"), 4);
}

TEST(ImportCommand, LongNamesJoinTheWarningsLine)
{
    TempDir dir;
    // A 5,000-character name is one long name, reported at the end of the warnings line.
    writeFile(dir.file("s.csv"), "id,name,x,y\n1," + std::string(5000, 'n') + ",0,0\n2,B,1,1\n");
    const RunResult r = run(dir, "--systems \"" + dir.file("s.csv") + "\" -o \"" + dir.file("map.mdb") + "\"");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "starmap-import: warnings: self-loops skipped: 0, repeated links stored once: 0, "
                     "names longer than 200 characters (the viewer shows the first 200): 1\n");
}

TEST(ImportCommand, ProgressShowsOnATerminal)
{
    // script(1) gives the tool a terminal and copies what it shows.
    if (std::system("command -v script >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no script(1) to give the tool a terminal";
    TempDir dir;
    std::string systems = "id,name,x,y\n";
    // 70,000 rows keep the reading stage going long enough for progress to be printed.
    for (int i = 0; i < 70000; ++i)
        systems += std::to_string(i) + ",S,0," + std::to_string(i) + "\n";
    writeFile(dir.file("s.csv"), systems);
    // script runs the quoted command under its own terminal and discards its transcript file,
    // while what the terminal showed reaches the captured stdout.
    const RunResult r = run(dir, "-qc \"'" + std::string(IMPORT_EXE) + "' --systems '" + dir.file("s.csv") + "' -o '" +
                                     dir.file("map.mdb") + "'\" /dev/null",
                            "script");
    EXPECT_EQ(r.exitCode, 0);
    // A carriage return before the text shows the progress line being rewritten in place.
    EXPECT_NE(r.out.find("\rreading systems "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("70000 systems"), std::string::npos) << r.out;
}

TEST(ImportCommand, FailuresExitWithOneAndLeaveTheOutputAlone)
{
    TempDir dir;
    writeFile(dir.file("s.csv"), "id,name,x,y\n1,A,0,0\n2,B,zz,0\n");
    writeFile(dir.file("map.mdb"), "an earlier map");
    const std::string o = " -o \"" + dir.file("map.mdb") + "\"";
    struct Case {
        std::string args, err;
    };
    // A CSV error is printed as path:line:column with no tool prefix, while an open failure is
    // prefixed with "starmap-import: ".
    for (const Case& c : {Case{"--systems \"" + dir.file("s.csv") + "\"" + o, dir.file("s.csv") + ":3:5: x: 'zz' is not a number\n"},
                          Case{"--systems \"" + dir.file("none.csv") + "\"" + o,
                               "starmap-import: " + dir.file("none.csv") + ": cannot open: No such file or directory\n"}}) {
        const RunResult r = run(dir, c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(readFile(dir.file("map.mdb")), "an earlier map");
    }
    // A folder that is not there: the error names it and nothing is made.
    const RunResult r = run(dir, "--systems \"" + dir.file("s.csv") + "\" -o \"" + dir.file("no/such/map.mdb") + "\"");
    EXPECT_EQ(r.exitCode, 1);
    // Nothing new appears in the directory: no folders and no temporary file.
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"map.mdb", "s.csv"}));
}

TEST(ImportCommand, TheOutputMayNotBeAnotherNameOfAnInput)
{
    TempDir dir;
    const std::string table = "id,name,x,y\n1,A,0,0\n";
    writeFile(dir.file("s.csv"), table);
    // A hard link is the same file under another name, so only a check of file identity can catch
    // it.
    std::filesystem::create_hard_link(dir.file("s.csv"), dir.file("map.mdb"));
    const RunResult r = run(dir, "--systems \"" + dir.file("s.csv") + "\" -o \"" + dir.file("map.mdb") + "\"");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "starmap-import: " + dir.file("map.mdb") +
                         ": the output is the same file as the systems table; write the map to another file\n");
    // The input, shared with the named output, keeps its contents.
    EXPECT_EQ(readFile(dir.file("s.csv")), table);
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"map.mdb", "s.csv"}));
}

TEST(ImportCommand, AnInterruptedImportRemovesItsTemporaryFileAndKeepsTheOldMap)
{
    // Big enough that the import is still writing when the signal comes.
    std::string systems = "id,name,x,y\n", jumps = "from,to\n";
    // 300,000 rows of each table; the jump target i * 7919 mod 300000 is computed in 64 bits
    // because 299999 * 7919 is about 2.4e9, past the 32-bit limit.
    for (int i = 0; i < 300000; ++i) {
        systems += std::to_string(i) + ",S" + std::to_string(i) + "," + std::to_string(i % 977) + "," +
                   std::to_string(i / 977) + "\n";
        jumps += std::to_string(i) + "," + std::to_string(int64_t(i) * 7919 % 300000) + "\n";
    }
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        writeFile(dir.file("s.csv"), systems);
        writeFile(dir.file("j.csv"), jumps);
        writeFile(dir.file("map.mdb"), "an earlier map");
        const std::string s = dir.file("s.csv"), j = dir.file("j.csv"), o = dir.file("map.mdb");
        // The child runs the tool directly, so the signal reaches the importer itself and not a
        // shell.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As from a terminal, whatever this test runner ignores.
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            ::execl(IMPORT_EXE, IMPORT_EXE, "--systems", s.c_str(), "--jumps", j.c_str(), "-o", o.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool seen = false;
        int status = 0;
        // Polls about once a millisecond for up to 60,000 tries for a file starting with
        // map.mdb.part, and stops early if the child has already exited.
        for (int tries = 0; tries < 60000 && !seen; ++tries) {
            for (const auto& e : std::filesystem::directory_iterator(dir.path()))
                seen = seen || e.path().filename().string().starts_with("map.mdb.part");
            if (!seen && ::waitpid(child, &status, WNOHANG) == child)
                break;
            if (!seen)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // An import that finishes before its temporary file is seen cannot be interrupted
        // mid-write, so the child is killed and the test skipped rather than failed.
        if (!seen) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            GTEST_SKIP() << "the import ended before its temporary file was seen";
        }
        ::kill(child, sig);
        // Reaps the child so its status shows how it ended.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Ended by the signal itself, as a caller expects of an interrupted program.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        // The old map is intact and the temporary file is gone.
        EXPECT_EQ(readFile(o), "an earlier map");
        EXPECT_EQ(filesIn(dir), (std::set<std::string>{"j.csv", "map.mdb", "s.csv"}));
    }
}

TEST(ImportCommand, BadArgumentsExitWithTwoAndHelpWithZero)
{
    TempDir dir;
    // No arguments, a missing systems table, no output, an option without its value and an unknown
    // option each exit with 2 and point to --help.
    for (const std::string& args : {std::string(""), std::string("-o x.mdb"), std::string("--systems s.csv"),
                                    std::string("--systems"), std::string("--bogus")}) {
        const RunResult r = run(dir, args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("Try 'starmap-import --help'"), std::string::npos) << args;
    }
    // Help goes to stdout, exits 0 and lists the --y-down option.
    const RunResult help = run(dir, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--y-down"), std::string::npos);
}

} // namespace
