#include "tools/importer.h"

#include "tools/alongside.h"
#include "tools/csvreader.h"
#include "tools/csvtable.h"
#include "tools/flatmap.h"
#include "tools/mapschema.h"
#include "tools/mapwriter.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mapmaker {

namespace {

constexpr std::string_view NoName = "None";
constexpr double DefaultSecurity = 0, DefaultLuminosity = 1;
// Progress is told once per this many rows.
constexpr size_t ProgressEvery = 1 << 16;

std::string errnoText() { return std::strerror(errno); }

// An input held open from the start, so that the checks and the reading see
// the same file.
class InputFile {
public:
    // Opens without blocking (a FIFO with no writer would hang an open) and
    // refuses anything but a regular file before a byte is read.
    explicit InputFile(std::string path) : m_path(std::move(path))
    {
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            throw std::runtime_error(m_path + ": cannot open: " + errnoText());
        if (::fstat(m_fd, &m_stat) != 0) {
            const std::string why = errnoText();
            ::close(m_fd);
            throw std::runtime_error(m_path + ": cannot open: " + why);
        }
        if (!S_ISREG(m_stat.st_mode)) {
            ::close(m_fd);
            throw std::runtime_error(m_path + ": not a regular file");
        }
    }
    ~InputFile() { ::close(m_fd); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isFile(const struct stat& other) const
    {
        return other.st_dev == m_stat.st_dev && other.st_ino == m_stat.st_ino;
    }

    // The whole text; a file that grows or shrinks meanwhile is read as it ends up.
    std::string read() const
    {
        std::string text(m_stat.st_size > 0 ? size_t(m_stat.st_size) : 0, '\0');
        size_t got = 0;
        // Into the text while it has room, then in chunks: a file read whole
        // never needs twice its size.
        char chunk[1 << 16];
        for (;;) {
            const bool room = got < text.size();
            const ssize_t n = room ? ::read(m_fd, text.data() + got, text.size() - got) : ::read(m_fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw std::runtime_error(m_path + ": cannot read: " + errnoText());
            if (n == 0)
                break;
            if (!room)
                text.append(chunk, size_t(n));
            got += size_t(n);
        }
        text.resize(got);
        return text;
    }

private:
    std::string m_path;
    int m_fd = -1;
    struct stat m_stat {};
};

// Writing the map over one of its own inputs would lose the input: refused
// whatever the spelling (links, "./", another name of the same file).
void refuseOutputOverInput(const std::string& output, const InputFile& input, std::string_view what)
{
    struct stat st {};
    if (::stat(output.c_str(), &st) == 0 && input.isFile(st))
        throw std::runtime_error(output + ": the output is the same file as the " + std::string(what) +
                                 "; write the map to another file");
}

// More characters (UTF-8 code points) than the viewer shows of a name.
bool isLongName(std::string_view name)
{
    if (name.size() <= LongNameLength) // never fewer bytes than characters
        return false;
    size_t characters = 0;
    for (char c : name)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > LongNameLength)
            return true;
    return false;
}

uint64_t idKey(int32_t id) { return uint64_t(uint32_t(id)); }

struct ImportedSystem {
    int32_t id = 0;
    uint32_t constellation = 0;
    std::string_view name;
    double x = 0, y = 0, luminosity = 0, security = 0;
};

struct ImportedConstellation {
    std::string_view name;
    uint32_t region = 0;
};

struct ImportedMap {
    std::vector<std::string_view> regions;
    std::vector<ImportedConstellation> constellations;
    std::vector<ImportedSystem> systems;
    std::vector<std::pair<uint32_t, uint32_t>> links; // system indices, each link once
    std::deque<std::string> unquoted;                 // names whose doubled quotes were undone
    int64_t selfLoops = 0, repeatedLinks = 0, longNames = 0;
};

struct PairHash {
    size_t operator()(const std::pair<uint32_t, std::string_view>& k) const
    {
        return std::hash<std::string_view>()(k.second) * 31 + k.first;
    }
};

void readSystems(CsvReader& reader, ImportedMap& map, FlatMap<uint32_t>& indexOf, const ImportOptions& options)
{
    const CsvHeader header(reader, {"id", "name", "x", "y", "constellation", "region", "security", "luminosity"},
                        {"id", "name", "x", "y"}, "one row per system");
    const size_t cId = header.at("id"), cName = header.at("name"), cX = header.at("x"), cY = header.at("y"),
                 cConstellation = header.at("constellation"), cRegion = header.at("region"),
                 cSecurity = header.at("security"), cLuminosity = header.at("luminosity");
    std::unordered_map<std::string_view, uint32_t> regionOf;
    std::unordered_map<std::pair<uint32_t, std::string_view>, uint32_t, PairHash> constellationOf;
    std::vector<size_t> lineOf; // for a duplicate's message

    CsvRecords rows(reader, header, "systems");
    while (rows.next()) {
        if (options.progress && rows.row() % ProgressEvery == 0)
            options.progress("reading systems", rows.fraction());
        ImportedSystem s;
        s.id = rows.id(cId, "id");
        const uint32_t index = uint32_t(map.systems.size());
        const auto [first, added] = indexOf.insert(idKey(s.id), index);
        if (!added)
            reader.fail(rows.field(cId), "duplicate id " + std::to_string(s.id) + ", first on line " +
                                             std::to_string(lineOf[first]));
        lineOf.push_back(rows.field(cId).line);
        s.name = rows.text(cName, "name", map.unquoted);
        map.longNames += isLongName(s.name);
        s.x = rows.number(cX, "x");
        s.y = rows.number(cY, "y");
        s.security = rows.number(cSecurity, "security", DefaultSecurity);
        s.luminosity = rows.number(cLuminosity, "luminosity", DefaultLuminosity);

        std::string_view regionName = rows.has(cRegion) ? rows.text(cRegion, "region", map.unquoted) : NoName;
        if (regionName.empty())
            regionName = NoName;
        const auto [r, newRegion] = regionOf.try_emplace(regionName, uint32_t(map.regions.size()));
        if (newRegion) {
            map.regions.push_back(regionName);
            map.longNames += isLongName(regionName);
        }

        std::string_view constellationName =
            rows.has(cConstellation) ? rows.text(cConstellation, "constellation", map.unquoted) : NoName;
        if (constellationName.empty())
            constellationName = NoName;
        // A constellation lies in one region: the same name in two regions is two constellations.
        const auto [c, newConstellation] =
            constellationOf.try_emplace({r->second, constellationName}, uint32_t(map.constellations.size()));
        if (newConstellation) {
            map.constellations.push_back({constellationName, r->second});
            map.longNames += isLongName(constellationName);
        }
        s.constellation = c->second;
        map.systems.push_back(s);
    }
}

// Finds a system's index from its id. Ids are mostly a dense run (1..n),
// where a plain array beats any hash table; scattered ids keep the table.
class SystemIndex {
public:
    SystemIndex(const std::vector<ImportedSystem>& systems, const FlatMap<uint32_t>& table) : m_table(table)
    {
        if (systems.empty())
            return;
        int64_t lo = systems.front().id, hi = lo;
        for (const ImportedSystem& s : systems) {
            lo = std::min<int64_t>(lo, s.id);
            hi = std::max<int64_t>(hi, s.id);
        }
        if (uint64_t(hi - lo) >= 4 * uint64_t(systems.size()) + 1024)
            return;
        m_first = lo;
        m_direct.assign(size_t(hi - lo) + 1, None);
        for (size_t i = 0; i < systems.size(); ++i)
            m_direct[size_t(systems[i].id - lo)] = uint32_t(i);
    }

    std::optional<uint32_t> find(int32_t id) const
    {
        if (m_direct.empty()) {
            const uint32_t* index = m_table.find(idKey(id));
            return index ? std::optional(*index) : std::nullopt;
        }
        const int64_t at = int64_t(id) - m_first;
        if (at < 0 || uint64_t(at) >= m_direct.size() || m_direct[size_t(at)] == None)
            return std::nullopt;
        return m_direct[size_t(at)];
    }

private:
    static constexpr uint32_t None = ~uint32_t(0);
    const FlatMap<uint32_t>& m_table;
    int64_t m_first = 0;
    std::vector<uint32_t> m_direct;
};

// Drops every link already given, in either direction, keeping the first.
// The links are bucketed by their lower end, so each check looks at only the
// few links of one system rather than a table of millions.
int64_t dropRepeatedLinks(std::vector<std::pair<uint32_t, uint32_t>>& links, size_t systemCount)
{
    std::vector<uint32_t> start(systemCount + 1, 0);
    for (const auto& [a, b] : links)
        ++start[std::min(a, b) + 1];
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    // (upper end, link index) per bucket, filled in link order.
    std::vector<std::pair<uint32_t, uint32_t>> bucket(links.size());
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < links.size(); ++i) {
            const auto [a, b] = links[i];
            bucket[fill[std::min(a, b)]++] = {std::max(a, b), uint32_t(i)};
        }
    }
    std::vector<char> repeated(links.size(), 0);
    int64_t count = 0;
    for (size_t s = 0; s < systemCount; ++s) {
        const auto first = bucket.begin() + start[s], last = bucket.begin() + start[s + 1];
        if (last - first < 2)
            continue;
        // By upper end, then link order: the first of each run is the one kept.
        std::sort(first, last);
        for (auto it = first + 1; it != last; ++it)
            if (it->first == (it - 1)->first) {
                repeated[it->second] = 1;
                ++count;
            }
    }
    size_t kept = 0;
    for (size_t i = 0; i < links.size(); ++i)
        if (!repeated[i])
            links[kept++] = links[i];
    links.resize(kept);
    return count;
}

void readJumps(CsvReader& reader, ImportedMap& map, const SystemIndex& indexOf, const ImportOptions& options)
{
    const CsvHeader header(reader, {"from", "to"}, {"from", "to"}, "one row per link");
    const size_t cFrom = header.at("from"), cTo = header.at("to");
    CsvRecords rows(reader, header, "links");
    while (rows.next()) {
        if (options.progress && rows.row() % ProgressEvery == 0)
            options.progress("reading links", rows.fraction());
        uint32_t ends[2] = {0, 0};
        const size_t columns[2] = {cFrom, cTo};
        for (size_t k = 0; k < 2; ++k) {
            const int32_t id = rows.id(columns[k], k == 0 ? "from" : "to");
            const std::optional<uint32_t> index = indexOf.find(id);
            if (!index)
                reader.fail(rows.field(columns[k]), "no system has the id " + std::to_string(id));
            ends[k] = *index;
        }
        if (ends[0] == ends[1])
            ++map.selfLoops;
        else
            map.links.emplace_back(ends[0], ends[1]);
    }
    map.repeatedLinks = dropRepeatedLinks(map.links, map.systems.size());
}

// Scales the data into the map's square, keeping its aspect ratio, with the
// middle of its bounding box at the origin.
class Scaling {
public:
    Scaling(const std::vector<ImportedSystem>& systems, bool yDown) : m_flip(yDown ? 1.0 : -1.0)
    {
        double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
        for (const ImportedSystem& s : systems) {
            minX = std::min(minX, s.x);
            maxX = std::max(maxX, s.x);
            minY = std::min(minY, s.y);
            maxY = std::max(maxY, s.y);
        }
        // Halves first, so data near the largest doubles cannot overflow.
        m_midX = minX / 2 + maxX / 2;
        m_midY = minY / 2 + maxY / 2;
        const double half = std::max(maxX / 2 - minX / 2, maxY / 2 - minY / 2);
        // A spread so small that the scale overflows (below about 1e-290)
        // is taken as no spread: every system at the middle, as when all
        // coordinates are equal. An infinite scale would write NaN.
        const double scale = half > 0 ? MapHalfWidth / half : 0;
        m_scale = std::isfinite(scale) ? scale : 0;
    }

    double x(double v) const { return fit((v - m_midX) * m_scale); }
    // Data's y grows upwards and the screen's downwards, unless told otherwise.
    double z(double v) const { return fit(m_flip * (v - m_midY) * m_scale); }

private:
    // Whole numbers, as in the map maker's maps; + 0.0 turns -0 into 0.
    static double fit(double v) { return std::clamp(std::round(v), -MapHalfWidth, MapHalfWidth) + 0.0; }

    double m_flip, m_midX = 0, m_midY = 0, m_scale = 0;
};

// The ids a system's jump rows carry, in one small record per system: the
// links name systems in any order, and each look-up is one read of memory.
struct Place {
    int32_t system;
    uint32_t constellation, region;
};

std::vector<Place> placesOf(const ImportedMap& map)
{
    std::vector<Place> places(map.systems.size());
    for (size_t i = 0; i < map.systems.size(); ++i) {
        const ImportedSystem& s = map.systems[i];
        places[i] = {s.id, s.constellation + 1, map.constellations[s.constellation].region + 1};
    }
    return places;
}

SystemPlace systemPlace(const Place& p) { return {p.system, p.constellation, p.region}; }

// Regions, constellations and systems.
void writePlaces(MapWriter& out, const ImportedMap& map, const std::vector<Place>& places, bool yDown)
{
    // Region and constellation ids count from 1 in order of first appearance.
    for (size_t i = 0; i < map.regions.size(); ++i)
        out.addRegion(int64_t(i) + 1, map.regions[i]);
    for (size_t i = 0; i < map.constellations.size(); ++i)
        out.addConstellation(int64_t(i) + 1, int64_t(map.constellations[i].region) + 1, map.constellations[i].name);
    const Scaling scaling(map.systems, yDown);
    for (size_t i = 0; i < map.systems.size(); ++i) {
        const ImportedSystem& s = map.systems[i];
        out.addSystem(systemPlace(places[i]), s.name, scaling.x(s.x), scaling.z(s.y), s.luminosity, s.security);
    }
}

void writeLinks(MapWriter& out, const ImportedMap& map, const std::vector<Place>& places, const ImportOptions& options)
{
    for (size_t i = 0; i < map.links.size(); ++i) {
        const auto [a, b] = map.links[i];
        out.addLink(systemPlace(places[a]), systemPlace(places[b]));
        if (options.progress && (i + 1) % ProgressEvery == 0)
            options.progress("writing links", double(i + 1) / double(map.links.size()));
    }
}

} // namespace

ImportSummary importMap(const ImportOptions& options)
{
    // Every check that needs no reading comes before any reading.
    const InputFile systemsFile(options.systemsPath);
    std::optional<InputFile> jumpsFile;
    if (!options.jumpsPath.empty())
        jumpsFile.emplace(options.jumpsPath);
    refuseOutputOverInput(options.outputPath, systemsFile, "systems table");
    if (jumpsFile)
        refuseOutputOverInput(options.outputPath, *jumpsFile, "links table");

    ImportedMap map;
    FlatMap<uint32_t> indexOf;
    CsvReader systems(options.systemsPath, systemsFile.read());
    readSystems(systems, map, indexOf, options);
    const std::vector<Place> places = placesOf(map);
    MapWriter out(options.outputPath);
    // The systems go into the file while the links are read; a fault in the
    // links drops the writer, and with it the unfinished file.
    alongside([&] { writePlaces(out, map, places, options.yDown); },
              [&] {
                  // The jumps' text is dropped once read; the systems' backs the names until written.
                  if (!jumpsFile)
                      return;
                  CsvReader jumps(options.jumpsPath, jumpsFile->read());
                  readJumps(jumps, map, SystemIndex(map.systems, indexOf), options);
              });
    writeLinks(out, map, places, options);
    out.commit();
    return {int64_t(map.systems.size()), int64_t(map.constellations.size()), int64_t(map.regions.size()),
            2 * int64_t(map.links.size()), map.selfLoops, map.repeatedLinks, map.longNames};
}

} // namespace mapmaker
