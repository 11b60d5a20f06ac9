/*
 * Makes pronounceable invented names from random syllables and hands each one out at most once.
 * unique draws candidates from make, which joins words built by syllable, and keeps the first one
 * that use accepts. use checks a candidate against every earlier name in an open-addressing hash
 * table whose slots point into a single string holding all names end to end. All randomness comes
 * from the maker's own Rng, so one seed and one sequence of calls give the same names.
 */
#include "tools/namemaker.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>

namespace mapmaker {

namespace {

constexpr const char* Onsets[] = {"b", "d", "f", "g",  "h",  "j",  "k",  "l",  "m",  "n",  "p",  "r",  "s",  "t",
                                  "v", "z", "th", "sh", "kr", "tr", "dr", "st", "vr", "gr", "br", "ch", "qu", "y"};
// Repeats weight the draw: "a" comes up 3 times in 14, "e", "i" and "o" 2 in 14 each, and "u" 1 in
// 14.
constexpr const char* Nuclei[] = {"a", "e", "i", "o", "u", "a", "e", "o", "a", "i", "ae", "ai", "ei", "ou"};
constexpr const char* Codas[] = {"n", "r", "l", "s", "th", "k", "m", "x", "nd", "rn", "sk", "v"};

bool isVowel(char c) { return std::string_view("aeiouy").find(c) != std::string_view::npos; }

char toUpper(char c) { return char(c - 'a' + 'A'); }
char toLower(char c) { return char(c - 'A' + 'a'); }

} // namespace

std::string NameMaker::unique(int minSyllables, int maxSyllables)
{
    // Every 20 failed attempts raise the syllable cap by one, so attempt 20 may draw maxSyllables
    // + 1. From attempt 100 on, the attempt number is appended, as in "Tarin 100", and it differs
    // on each try.
    for (int attempt = 0;; ++attempt) {
        std::string name = make(minSyllables, maxSyllables + attempt / 20);
        if (attempt >= 100)
            name += " " + std::to_string(attempt);
        if (use(name))
            return name;
    }
}

bool NameMaker::use(std::string_view name)
{
    // Grows before inserting so the table stays at most half full and a probe always reaches an
    // empty slot. With 1024 slots the 513th name gives 2 * 513 > 1024, so the table doubles to
    // 2048. The size stays a power of two for the masks.
    if (2 * (m_count + 1) > m_slots.size()) {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        // Rehashing reuses the stored hashes; offsets into m_names stay valid because only the
        // slots move.
        for (const Slot& slot : old) {
            if (!slot.used)
                continue;
            size_t i = slot.hash & (m_slots.size() - 1);
            while (m_slots[i].used)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = slot;
        }
    }
    const size_t hash = std::hash<std::string_view>()(name);
    size_t i = hash & (m_slots.size() - 1);
    // A linear probe that ends at the first unused slot. The cheap hash compare comes first, the
    // bytes only on a match.
    for (; m_slots[i].used; i = (i + 1) & (m_slots.size() - 1)) {
        const Slot& slot = m_slots[i];
        if (slot.hash == hash && std::string_view(m_names).substr(slot.offset, slot.length) == name)
            return false;
    }
    // Nothing is ever removed, so no probe chain is broken by an emptied slot.
    m_slots[i] = {hash, m_names.size(), name.size(), true};
    m_names += name;
    ++m_count;
    return true;
}

std::string NameMaker::syllable(bool afterVowel)
{
    std::string s;
    // A vowel after a vowel reads badly ("Bii"), so those always get an onset.
    if (afterVowel || m_rng.chance(0.8))
        s += Onsets[m_rng.below(std::size(Onsets))];
    s += Nuclei[m_rng.below(std::size(Nuclei))];
    if (m_rng.chance(0.3))
        s += Codas[m_rng.below(std::size(Codas))];
    return s;
}

std::string NameMaker::word(int syllables)
{
    std::string w;
    for (int i = 0; i < syllables; ++i)
        w += syllable(!w.empty() && isVowel(w.back()));
    w[0] = toUpper(w[0]);
    return w;
}

std::string NameMaker::make(int minSyllables, int maxSyllables)
{
    // Short names are commoner, as on real charts.
    const int n = m_rng.chance(0.6) ? minSyllables : m_rng.between(minSyllables, maxSyllables);
    const double roll = m_rng.uniform();
    // A roll below 0.015 (1.5 %) gives an apostrophe name, a roll from 0.015 up to 0.03 gives two
    // words, and all others give one word.
    if (roll < 0.015) { // "Ka'rel": the search has to cope with quotes
        std::string head = word(1);
        while (!head.empty() && !isVowel(head.back()))
            head.pop_back();
        if (head.empty())
            head = "Ka";
        // The tail has n - 1 syllables, but at least one. With n = 3 the name is the trimmed head,
        // a quote, and a lowercased two-syllable word.
        std::string tail = word(std::max(1, n - 1));
        tail[0] = toLower(tail[0]);
        return head + "'" + tail;
    }
    if (roll < 0.03) // two words, e.g. "Vel Tarin"
        return word(std::max(1, n - 1)) + " " + word(m_rng.between(1, 2));
    return word(n);
}

} // namespace mapmaker
