#pragma once
// Find as you type: every system, constellation and region name of the
// catalogue folded once (case and accents, toolkit/text.h) into one arena, so
// that a keystroke is one scan of that arena. Built once per loaded map.
#include "data/mapdata.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class FindKind : uint8_t { System = 0, Constellation = 1, Region = 2 };

// One name that holds the text: its kind, and the catalogue index of the
// system (for a constellation or region, its first system by index), whose
// names and region the list shows.
struct FindCandidate {
    FindKind kind = FindKind::System;
    int32_t system = 0;
    friend bool operator==(const FindCandidate&, const FindCandidate&) = default;
};

struct FindResult {
    // At most MaxCandidates: exact names first, then names that start with the
    // text, then names that hold it; within each by name, then by index.
    std::vector<FindCandidate> candidates;
    // Every system whose own name holds the text, in no particular order; its
    // size is the count the box shows.
    std::vector<int32_t> systems;
};

class FindIndex {
public:
    static constexpr size_t MaxCandidates = 12;

    FindIndex() = default;
    explicit FindIndex(const std::vector<SolarSystem>& systems) { Build(systems); }

    // Folds every name of the catalogue; constellations and regions once each
    // by their identifier, under their first system. Replaces what was held.
    void Build(const std::vector<SolarSystem>& systems);

    // The names that hold `text` (literal, folded like the names). An empty
    // text finds nothing. Reuses `out`'s storage.
    void Find(std::string_view text, FindResult& out) const;

    // The folded names, one after another, each followed by a zero byte, in
    // the candidates' order (folded name, then name, kind and index).
    std::string_view arena() const { return m_arena; }
    size_t size() const { return m_kind.size(); }
    // Bytes held by the index.
    size_t memoryBytes() const;

    // Folds a text the way the names were folded.
    static void Fold(std::string_view text, std::string& out);

private:
    std::string m_arena;
    std::vector<uint32_t> m_start; // arena offset of each name, and one past the last
    std::vector<int32_t> m_system;
    std::vector<FindKind> m_kind;
};
