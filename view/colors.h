#pragma once
// Star colours, R + 256*G + 65536*B.
#include <array>
#include <cstdint>

constexpr uint32_t DefaultStarColor = 14527146; // RGB(170,170,221)

// The jump lines by type: within a constellation (R51 G51 B51), between
// constellations (G102), between regions (B102).
constexpr std::array<uint32_t, 3> JumpColors{51 + 256 * 51 + 65536 * 51, 256 * 102, 65536 * 102};

// The colour of a star by one of its values: scheme 0 shades luminosity from
// grey-blue to white, scheme 1 runs security from red (-1) over blue (0) to
// green (1). Each component is rounded to the nearest, halves to even, and held
// within 0..255 whatever the value (NaN gives 0). Any other scheme gives
// DefaultStarColor.
uint32_t StarColor(double value, int32_t scheme);
