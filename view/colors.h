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

// "High contrast": jump lines in three colours of the Okabe–Ito palette
// (M. Okabe and K. Ito, "Color Universal Design (CUD): how to make figures and
// presentations that are friendly to colorblind people", 2008), chosen apart
// from the markers' colours and at least 3:1 against the black map: blue
// (0,114,178) within a constellation, bluish green (0,158,115) between
// constellations, reddish purple (204,121,167) between regions.
constexpr std::array<uint32_t, 3> HighContrastJumpColors{0 + 256 * 114 + 65536 * 178, 0 + 256 * 158 + 65536 * 115,
                                                         204 + 256 * 121 + 65536 * 167};

// "High contrast" security colour: the upper part (0.3 to 1) of the viridis
// colour map (S. van der Walt and N. Smith, matplotlib 2.0,
// https://bids.github.io/colormap/), linear between its published stops every
// 0.1, from dark blue (-1) to yellow (1). Its lightness rises steadily, so it
// reads the same to every kind of colour vision, and its dark end keeps 3:1
// against black. Values are held within -1..1; NaN counts as -1.
uint32_t HighContrastSecurityColor(double security);

// The security colour of a star and of the legend under either scheme.
inline uint32_t SecurityColor(double security, bool highContrast)
{
    return highContrast ? HighContrastSecurityColor(security) : StarColor(security, 1);
}
