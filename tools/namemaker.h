#pragma once
// Invented names for regions, constellations and systems, all different.
#include "tools/rng.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mapmaker {

class NameMaker {
public:
    explicit NameMaker(uint64_t seed) : m_rng(seed) {}

    // A name of minSyllables..maxSyllables, unique among every name this maker has handed out.
    std::string unique(int minSyllables, int maxSyllables);

private:
    std::string syllable(bool afterVowel);
    std::string word(int syllables);
    std::string make(int minSyllables, int maxSyllables);
    // Records `name` unless it was handed out before; true if it is new.
    bool use(std::string_view name);

    Rng m_rng;
    // Every name handed out, end to end, found through an open-addressing
    // table: a million names would otherwise be a million small allocations.
    struct Slot {
        size_t hash = 0, offset = 0, length = 0;
        bool used = false;
    };
    std::string m_names;
    std::vector<Slot> m_slots = std::vector<Slot>(1024);
    size_t m_count = 0;
};

} // namespace mapmaker
