#pragma once
// A small map where each preference takes a different route from S to T:
//   Shortest     S X Y T            3 jumps, enters X (low)
//   Safer        S H1 H2 H3 T       4 jumps, no low system
//   Less secure  S L1 L2 L3 L4 T    5 jumps, no high system but T
// H1 sits exactly on 0.45 (high) and L2 just below it (low); Z has no jumps.
#include "data/mapdata.h"

#include <string>
#include <vector>

namespace routefixture {

enum : int32_t { S, X, Y, T, H1, H2, H3, L1, L2, L3, L4, Z };

inline SolarSystem system(const char* name, double security)
{
    SolarSystem s;
    s.name = name;
    s.security = security;
    s.constellationName = std::string("C-") + name;
    s.regionName = "Home";
    return s;
}

inline std::vector<SolarSystem> systems()
{
    return {system("S", 1.0),  system("X", 0.3),     system("Y", 0.7),  system("T", 1.0),
            system("H1", 0.45), system("H2", 0.9),   system("H3", 0.6), system("L1", 0.1),
            system("L2", 0.4499), system("L3", -0.5), system("L4", 0.0), system("Z", 0.5)};
}

// Each link once per direction, as the jump table stores it.
inline std::vector<Jump> jumps()
{
    const std::vector<std::pair<int32_t, int32_t>> links{{S, X},   {X, Y},   {Y, T},   {S, H1},  {H1, H2}, {H2, H3},
                                                          {H3, T}, {S, L1}, {L1, L2}, {L2, L3}, {L3, L4}, {L4, T}};
    std::vector<Jump> j;
    for (auto [a, b] : links) {
        j.push_back({a, b, SystemJump});
        j.push_back({b, a, SystemJump});
    }
    return j;
}

} // namespace routefixture
