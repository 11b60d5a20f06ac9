#include "tools/generator.h"

#include "tools/alongside.h"
#include "tools/mapschema.h"
#include "tools/mapwriter.h"
#include "tools/namemaker.h"
#include "tools/rng.h"
#include "tools/spatialgrid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace mapmaker {

namespace {

// Ids in the style of a real map: a distinct range per kind.
constexpr int64_t RegionBase = 10000001, ConstellationBase = 20000001, SystemBase = 30000001;

struct Region {
    std::string name;
    Point centre;
    double security = 0;
    size_t firstConstellation = 0, constellations = 0;
};

struct Constellation {
    std::string name;
    size_t region = 0;
    Point centre;
    double security = 0;
    size_t firstSystem = 0, systems = 0;
};

struct System {
    std::string name;
    size_t constellation = 0, region = 0;
    Point pos;
    double luminosity = 0, security = 0;
};

struct Map {
    std::vector<Region> regions;
    std::vector<Constellation> constellations;
    std::vector<System> systems;
    // System indices, each link once: the spanning tree's, then the loops'.
    std::vector<std::pair<size_t, size_t>> treeLinks, loopLinks;
};

double roundTo(double v, double step) { return std::round(v / step) * step; }

Point inDisk(Rng& rng, Point centre, double radius)
{
    for (;;) {
        const double u = rng.uniform(-1, 1), v = rng.uniform(-1, 1);
        if (u * u + v * v <= 1)
            return {centre.x + u * radius, centre.z + v * radius};
    }
}

// Best-candidate sampling: points spread out inside the disk instead of
// clumping, which keeps stars of a constellation from sitting on each other.
std::vector<Point> spreadInDisk(Rng& rng, Point centre, double radius, size_t count, int candidates)
{
    std::vector<Point> pts;
    pts.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        Point best = inDisk(rng, centre, radius);
        double bestD = -1;
        for (int c = 0; c < candidates && !pts.empty(); ++c) {
            const Point p = c == 0 ? best : inDisk(rng, centre, radius);
            double d = INFINITY;
            for (const Point& q : pts)
                d = std::min(d, dist2(p, q));
            if (d > bestD) {
                bestD = d;
                best = p;
            }
        }
        pts.push_back(best);
    }
    return pts;
}

// Splits `total` into groups of lo..hi (only a total below lo gives a smaller one).
std::vector<size_t> splitIntoGroups(int total, int lo, int hi, Rng& rng)
{
    std::vector<size_t> sizes;
    int left = total;
    while (left > 0) {
        int k = left <= hi ? left : rng.between(lo, hi);
        if (left - k > 0 && left - k < lo)
            k = left - lo;
        sizes.push_back(size_t(k));
        left -= k;
    }
    return sizes;
}

// Prim's algorithm over a handful of points; returns index pairs.
std::vector<std::pair<size_t, size_t>> spanningTree(const std::vector<Point>& pts)
{
    const size_t n = pts.size();
    std::vector<std::pair<size_t, size_t>> edges;
    if (n < 2)
        return edges;
    constexpr size_t None = SIZE_MAX;
    std::vector<double> best(n, INFINITY);
    std::vector<size_t> parent(n, None);
    std::vector<char> in(n, 0);
    size_t cur = 0;
    in[0] = 1;
    for (size_t added = 1; added < n; ++added) {
        size_t next = None;
        for (size_t i = 0; i < n; ++i) {
            if (in[i])
                continue;
            const double d = dist2(pts[cur], pts[i]);
            if (d < best[i]) {
                best[i] = d;
                parent[i] = cur;
            }
            if (next == None || best[i] < best[next])
                next = i;
        }
        in[next] = 1;
        edges.emplace_back(parent[next], next);
        cur = next;
    }
    return edges;
}

void layOut(Map& m, int systemCount, uint64_t seed)
{
    Rng shape(seed ^ 0x5157ULL), place(seed ^ 0x9a7e5ULL), props(seed ^ 0x3c0ffeeULL);
    NameMaker names(seed ^ 0xa11ceULL);

    // Hierarchy: systems in constellations of 8-15, constellations in regions of 6-12.
    const std::vector<size_t> perConstellation = splitIntoGroups(systemCount, 8, 15, shape);
    const std::vector<size_t> perRegion = splitIntoGroups(int(perConstellation.size()), 6, 12, shape);

    // Region centres on a jittered grid over a square; cells left over become gaps.
    const size_t regionCount = perRegion.size();
    const int grid = int(std::ceil(std::sqrt(double(regionCount))));
    const double cell = 2.0 / grid; // in a unit square -1..1, scaled at the end
    std::vector<int> cells(size_t(grid) * size_t(grid));
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = int(i);
    place.shuffle(cells);

    m.regions.reserve(regionCount);
    m.constellations.reserve(perConstellation.size());
    size_t nextConstellation = 0, nextSystem = 0;
    for (size_t r = 0; r < regionCount; ++r) {
        Region reg;
        reg.name = names.unique(2, 3);
        const int cx = cells[r] % grid, cz = cells[r] / grid;
        reg.centre = {-1 + (cx + 0.5 + place.uniform(-0.25, 0.25)) * cell,
                      -1 + (cz + 0.5 + place.uniform(-0.25, 0.25)) * cell};
        reg.firstConstellation = nextConstellation;
        reg.constellations = perRegion[r];

        const double regionRadius = 0.5 * cell;
        const std::vector<Point> centres = spreadInDisk(place, reg.centre, regionRadius, reg.constellations, 12);
        // Leave visible gaps between constellations.
        const double constellationRadius = 0.7 * regionRadius / std::sqrt(double(reg.constellations));
        for (size_t c = 0; c < reg.constellations; ++c) {
            Constellation con;
            con.name = names.unique(2, 3);
            con.region = r;
            con.centre = centres[c];
            con.firstSystem = nextSystem;
            con.systems = perConstellation[nextConstellation];
            for (const Point& p : spreadInDisk(place, con.centre, constellationRadius, con.systems, 8)) {
                System sys;
                sys.name = names.unique(2, 3);
                sys.constellation = nextConstellation;
                sys.region = r;
                sys.pos = p;
                m.systems.push_back(std::move(sys));
            }
            nextSystem += con.systems;
            m.constellations.push_back(std::move(con));
            ++nextConstellation;
        }
        m.regions.push_back(std::move(reg));
    }

    // Scale so the farthest star sits exactly at the map's edge, whatever the count.
    double far = 0;
    for (const System& s : m.systems)
        far = std::max({far, std::abs(s.pos.x), std::abs(s.pos.z)});
    const double scale = far > 0 ? MapHalfWidth / far : 1;
    auto fit = [&](Point p) {
        return Point{std::clamp(std::round(p.x * scale), -MapHalfWidth, MapHalfWidth),
                     std::clamp(std::round(p.z * scale), -MapHalfWidth, MapHalfWidth)};
    };
    for (Region& r : m.regions)
        r.centre = fit(r.centre);
    for (Constellation& c : m.constellations)
        c.centre = fit(c.centre);
    for (System& s : m.systems)
        s.pos = fit(s.pos);

    // Security: high in the middle, falling to lawless at the rim, varying by
    // region, constellation and system. Clamping yields exact +-1.0; values
    // near zero are snapped to exactly 0.0.
    for (Region& r : m.regions) {
        const double d = std::sqrt(dist2(r.centre, {})) / MapHalfWidth; // 0..~1.4
        r.security = 1.1 - 1.7 * d + props.uniform(-0.35, 0.35);
    }
    for (Constellation& c : m.constellations)
        c.security = m.regions[c.region].security + props.uniform(-0.3, 0.3);
    for (System& s : m.systems) {
        double sec = m.constellations[s.constellation].security + props.uniform(-0.25, 0.25);
        sec = roundTo(std::clamp(sec, -1.0, 1.0), 1e-4);
        if (std::abs(sec) < 0.01)
            sec = 0.0;
        s.security = sec;
        // Mostly dim, a long tail of bright ones.
        const double u = props.uniform();
        double lum = 0.05 + 22 * u * u;
        if (props.chance(0.04))
            lum += props.uniform(8, 60);
        s.luminosity = roundTo(lum, 1e-4);
    }
}

// Who is linked to whom, once the spanning tree is laid, in one flat array:
// an extra link only joins systems below maxDegree, so no list outgrows
// max(its tree degree, maxDegree), and each gets that much room up front.
class Neighbours {
public:
    Neighbours(size_t n, const std::vector<std::pair<size_t, size_t>>& links, size_t maxDegree)
        : m_start(n + 1, 0), m_count(n, 0)
    {
        for (const auto& [a, b] : links) {
            ++m_count[a];
            ++m_count[b];
        }
        for (size_t i = 0; i < n; ++i)
            m_start[i + 1] = m_start[i] + std::max<size_t>(m_count[i], maxDegree);
        m_items.resize(m_start[n]);
        std::fill(m_count.begin(), m_count.end(), 0);
        for (const auto& [a, b] : links)
            add(a, b);
    }

    size_t degree(size_t i) const { return m_count[i]; }
    bool linked(size_t a, size_t b) const
    {
        const auto first = m_items.begin() + ptrdiff_t(m_start[a]);
        return std::find(first, first + ptrdiff_t(m_count[a]), b) != first + ptrdiff_t(m_count[a]);
    }
    void add(size_t a, size_t b)
    {
        m_items[m_start[a] + m_count[a]++] = b;
        m_items[m_start[b] + m_count[b]++] = a;
    }

private:
    std::vector<size_t> m_start, m_count, m_items;
};

// A spanning tree built level by level: inside each constellation, between
// the constellations of a region, between regions. Every system is reachable.
void linkTree(Map& m)
{
    auto link = [&](size_t a, size_t b) { m.treeLinks.emplace_back(a, b); };
    auto closestPair = [&](size_t firstA, size_t countA, size_t firstB, size_t countB) {
        std::pair<size_t, size_t> best{firstA, firstB};
        double bestD = INFINITY;
        for (size_t a = firstA; a < firstA + countA; ++a)
            for (size_t b = firstB; b < firstB + countB; ++b) {
                const double d = dist2(m.systems[a].pos, m.systems[b].pos);
                if (d < bestD) {
                    bestD = d;
                    best = {a, b};
                }
            }
        return best;
    };

    for (const Constellation& c : m.constellations) {
        std::vector<Point> pts;
        for (size_t s = c.firstSystem; s < c.firstSystem + c.systems; ++s)
            pts.push_back(m.systems[s].pos);
        for (auto [a, b] : spanningTree(pts))
            link(c.firstSystem + a, c.firstSystem + b);
    }
    for (const Region& r : m.regions) {
        std::vector<Point> pts;
        for (size_t c = r.firstConstellation; c < r.firstConstellation + r.constellations; ++c)
            pts.push_back(m.constellations[c].centre);
        for (auto [a, b] : spanningTree(pts)) {
            const Constellation& ca = m.constellations[r.firstConstellation + a];
            const Constellation& cb = m.constellations[r.firstConstellation + b];
            auto [sa, sb] = closestPair(ca.firstSystem, ca.systems, cb.firstSystem, cb.systems);
            link(sa, sb);
        }
    }
    {
        std::vector<Point> pts;
        for (const Region& r : m.regions)
            pts.push_back(r.centre);
        auto systemsOf = [&](const Region& r) {
            const Constellation& first = m.constellations[r.firstConstellation];
            const Constellation& last = m.constellations[r.firstConstellation + r.constellations - 1];
            return std::pair{first.firstSystem, last.firstSystem + last.systems - first.firstSystem};
        };
        for (auto [a, b] : spanningTree(pts)) {
            auto [fa, na] = systemsOf(m.regions[a]);
            auto [fb, nb] = systemsOf(m.regions[b]);
            auto [sa, sb] = closestPair(fa, na, fb, nb);
            link(sa, sb);
        }
    }

}

// Extra short links make loops, so routes have alternatives: visit systems
// in random order and join each to its nearest not-yet-linked neighbour.
void linkLoops(Map& m, uint64_t seed)
{
    Rng rng(seed ^ 0x11e4ULL);
    const size_t n = m.systems.size();
    const size_t wantedExtra = size_t(0.4 * double(n) + 0.5);
    constexpr size_t MaxDegree = 6;
    Neighbours adj(n, m.treeLinks, MaxDegree);
    std::vector<Point> positions(n);
    for (size_t i = 0; i < n; ++i)
        positions[i] = m.systems[i].pos;
    const SpatialGrid grid(positions, MapHalfWidth, 3.0);
    const double maxLen2 = 2.25 * grid.cellSize() * grid.cellSize();
    std::vector<int> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = int(i);
    rng.shuffle(order);
    size_t extra = 0;
    for (int pass = 0; pass < 2 && extra < wantedExtra; ++pass) {
        for (const int si : order) {
            const size_t s = size_t(si);
            if (extra >= wantedExtra)
                break;
            if (adj.degree(s) >= MaxDegree)
                continue;
            size_t best = SIZE_MAX;
            double bestD = maxLen2;
            grid.forNear(positions[s], [&](int ti, Point pt) {
                const size_t t = size_t(ti);
                if (t == s || adj.degree(t) >= MaxDegree)
                    return;
                const double d = dist2(positions[s], pt);
                if (d < bestD && !adj.linked(s, t)) {
                    bestD = d;
                    best = t;
                }
            });
            if (best != SIZE_MAX) {
                adj.add(s, best);
                m.loopLinks.emplace_back(s, best);
                ++extra;
            }
        }
    }
}

SystemPlace placeOf(size_t system, size_t constellation, size_t region)
{
    return {SystemBase + int64_t(system), ConstellationBase + int64_t(constellation), RegionBase + int64_t(region)};
}

// Regions, constellations and systems: all there once the layout is done.
void writePlaces(MapWriter& out, const Map& m)
{
    for (size_t i = 0; i < m.regions.size(); ++i)
        out.addRegion(RegionBase + int64_t(i), m.regions[i].name);
    for (size_t i = 0; i < m.constellations.size(); ++i) {
        const Constellation& c = m.constellations[i];
        out.addConstellation(ConstellationBase + int64_t(i), RegionBase + int64_t(c.region), c.name);
    }
    for (size_t i = 0; i < m.systems.size(); ++i) {
        const System& s = m.systems[i];
        out.addSystem(placeOf(i, s.constellation, s.region), s.name, s.pos.x, s.pos.z, s.luminosity, s.security);
    }
}

void writeLinks(MapWriter& out, const Map& m, const std::vector<std::pair<size_t, size_t>>& links)
{
    // The links name systems in any order: a small record per system keeps
    // each look-up to one read of memory.
    struct Owners {
        uint32_t constellation, region;
    };
    std::vector<Owners> owners(m.systems.size());
    for (size_t i = 0; i < m.systems.size(); ++i)
        owners[i] = {uint32_t(m.systems[i].constellation), uint32_t(m.systems[i].region)};
    for (auto [a, b] : links)
        out.addLink(placeOf(a, owners[a].constellation, owners[a].region),
                    placeOf(b, owners[b].constellation, owners[b].region));
}

} // namespace

GenerateSummary generateMap(const std::string& path, const GenerateOptions& options)
{
    if (options.systems < 1)
        throw std::invalid_argument("a map needs at least one system, not " + std::to_string(options.systems));
    Map m;
    m.systems.reserve(size_t(options.systems));
    layOut(m, options.systems, options.seed);

    // Each step's rows go into the file while the next step works out more:
    // the work only reads what the writer reads, and the rows land in the
    // same order as when written one step after the other.
    MapWriter out(path);
    alongside([&] { writePlaces(out, m); }, [&] { linkTree(m); });
    alongside([&] { writeLinks(out, m, m.treeLinks); }, [&] { linkLoops(m, options.seed); });
    writeLinks(out, m, m.loopLinks);
    out.commit();
    return {int64_t(m.systems.size()), int64_t(m.constellations.size()), int64_t(m.regions.size()),
            2 * int64_t(m.treeLinks.size() + m.loopLinks.size())};
}

} // namespace mapmaker
