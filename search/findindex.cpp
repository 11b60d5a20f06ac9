#include "search/findindex.h"

#include "toolkit/error.h"
#include "toolkit/text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace {

// A name as gathered, before the names are put in order.
struct Gathered {
    uint64_t key; // the first 8 folded bytes, big-endian, zero-padded: most comparisons end here
    uint32_t start, length;
    int32_t system;
    FindKind kind;
};

uint64_t leadingBytes(std::string_view folded)
{
    uint64_t key = 0;
    for (size_t k = 0; k < 8; ++k)
        key = (key << 8) | (k < folded.size() ? static_cast<unsigned char>(folded[k]) : 0u);
    return key;
}

const std::string& nameOf(const SolarSystem& s, FindKind kind)
{
    switch (kind) {
    case FindKind::Constellation: return s.constellationName;
    case FindKind::Region: return s.regionName;
    case FindKind::System: break;
    }
    return s.name;
}

} // namespace

void FindIndex::Fold(std::string_view text, std::string& out)
{
    const size_t from = out.size();
    text::AppendFoldedForFind(text, out);
    // Zero ends a name in the arena, so a zero in a name reads as a space,
    // as names are shown.
    std::replace(out.begin() + std::ptrdiff_t(from), out.end(), '\0', ' ');
}

void FindIndex::Build(const std::vector<SolarSystem>& systems)
{
    std::string folded;
    folded.reserve(systems.size() * 12);
    std::vector<Gathered> names;
    names.reserve(systems.size() + systems.size() / 4);
    std::unordered_set<int32_t> constellations, regions;
    const auto add = [&](const std::string& name, size_t system, FindKind kind) {
        const size_t start = folded.size();
        Fold(name, folded);
        // One byte more for each name's end in the arena.
        if (folded.size() + names.size() + 1 >= std::numeric_limits<uint32_t>::max())
            throw RuntimeError("The names of the map are too long to find in");
        const std::string_view f = std::string_view(folded).substr(start);
        names.push_back({leadingBytes(f), uint32_t(start), uint32_t(f.size()), int32_t(system), kind});
    };
    for (size_t i = 0; i < systems.size(); ++i) {
        const SolarSystem& s = systems[i];
        add(s.name, i, FindKind::System);
        if (constellations.insert(s.constellationID).second)
            add(s.constellationName, i, FindKind::Constellation);
        if (regions.insert(s.regionID).second)
            add(s.regionName, i, FindKind::Region);
    }

    // The candidates' order: by folded name, then by the name's own bytes (so
    // names that fold alike keep one order), then kind, then index.
    std::sort(names.begin(), names.end(), [&](const Gathered& a, const Gathered& b) {
        if (a.key != b.key)
            return a.key < b.key;
        const std::string_view fa = std::string_view(folded).substr(a.start, a.length);
        const std::string_view fb = std::string_view(folded).substr(b.start, b.length);
        if (const int c = fa.compare(fb))
            return c < 0;
        if (const int c = nameOf(systems[size_t(a.system)], a.kind).compare(nameOf(systems[size_t(b.system)], b.kind)))
            return c < 0;
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.system < b.system;
    });

    m_arena.clear();
    m_arena.reserve(folded.size() + names.size());
    m_start.assign(names.size() + 1, 0);
    m_system.resize(names.size());
    m_kind.resize(names.size());
    for (size_t k = 0; k < names.size(); ++k) {
        const Gathered& g = names[k];
        m_start[k] = uint32_t(m_arena.size());
        m_arena.append(folded, g.start, g.length);
        m_arena += '\0';
        m_system[k] = g.system;
        m_kind[k] = g.kind;
    }
    m_start[names.size()] = uint32_t(m_arena.size());
    m_arena.shrink_to_fit();
}

void FindIndex::Find(std::string_view text, FindResult& out) const
{
    out.candidates.clear();
    out.systems.clear();
    std::string needle;
    Fold(text, needle);
    if (needle.empty() || m_kind.empty())
        return;

    // The names are in the candidates' order, so the first hits of each
    // group are its best.
    enum { Exact, Prefix, Inside, Groups };
    std::array<std::array<uint32_t, MaxCandidates>, Groups> best;
    std::array<size_t, Groups> bestCount{};

    const char* const arena = m_arena.data();
    const size_t size = m_arena.size();
    const size_t names = m_kind.size();
    size_t pos = 0, name = 0;
    while (size - pos >= needle.size()) {
        const void* hit = memmem(arena + pos, size - pos, needle.data(), needle.size());
        if (!hit)
            break;
        const auto at = size_t(static_cast<const char*>(hit) - arena);
        // The name holding the hit: galloping from the last one, since hits
        // come in arena order and are often far apart.
        size_t step = 1;
        while (name + step < names && m_start[name + step] <= at)
            step *= 2;
        const size_t hi = std::min(name + step, names);
        name = size_t(std::upper_bound(m_start.begin() + std::ptrdiff_t(name + step / 2),
                                       m_start.begin() + std::ptrdiff_t(hi), uint32_t(at)) -
                      m_start.begin()) -
               1;
        const size_t start = m_start[name], end = m_start[name + 1] - 1; // end: the name's zero byte
        const int group = at != start ? Inside : at + needle.size() == end ? Exact : Prefix;
        if (bestCount[size_t(group)] < MaxCandidates)
            best[size_t(group)][bestCount[size_t(group)]++] = uint32_t(name);
        if (m_kind[name] == FindKind::System)
            out.systems.push_back(m_system[name]);
        // A name counts once: go on after its end.
        pos = end + 1;
        ++name;
        if (name >= names)
            break;
    }
    for (size_t g = 0; g < Groups && out.candidates.size() < MaxCandidates; ++g)
        for (size_t k = 0; k < bestCount[g] && out.candidates.size() < MaxCandidates; ++k)
            out.candidates.push_back({m_kind[best[g][k]], m_system[best[g][k]]});
}

size_t FindIndex::memoryBytes() const
{
    return m_arena.capacity() + m_start.capacity() * sizeof(uint32_t) + m_system.capacity() * sizeof(int32_t) +
           m_kind.capacity() * sizeof(FindKind);
}
