#pragma once
// Invented names for regions, constellations and systems, all different.
#include "tools/rng.h"

#include <string>
#include <unordered_set>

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

    Rng m_rng;
    std::unordered_set<std::string> m_used;
};

} // namespace mapmaker
