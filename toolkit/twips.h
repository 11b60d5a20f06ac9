#pragma once
// Positions and sizes in the program's logic are twips; Qt works in logical
// pixels. 15 twips make one logical pixel.
#include <cmath>

namespace twips {

constexpr double PerPixel = 15.0;

// The logical pixel that contains a position given in twips.
inline int ToPixel(double t) { return static_cast<int>(std::floor(t / PerPixel)); }

// A size in twips as the nearest whole number of pixels (halves to even).
inline int ToPixelSize(double t) { return static_cast<int>(std::nearbyint(t / PerPixel)); }

// A pointer position or a size in logical pixels, as twips.
inline double FromPixel(double px) { return px * PerPixel; }

} // namespace twips
