#pragma once
// The security legend: a strip from green (left, security 1) to red (right, -1),
// or from yellow to dark blue in the high-contrast scale.
#include "view/colors.h"
#include "toolkit/picturebox.h"

#include "toolkit/convert.h"

// Draws one vertical line per pixel column, every 15 twips from the left edge
// up to and including the width, each in the security colour of its position.
// On a high-density screen every device pixel column gets its own line, so the
// strip has no gaps.
void DrawSecurityLegend(PictureBox& legend, bool highContrast = false);

// The security value a legend shows at x twips from its left edge, on a legend
// `width` twips wide: 1 at the left edge, -1 at the right.
inline double SecurityLegendValue(double x, double width)
{
    return double(float(x) / float(width)) * -2.0 + 1.0;
}

// The same drawing at one line per logical pixel, on anything with
// width()/height() in logical pixels and Line(x1, y1, x2, y2, rgb) in twips.
template <class Box>
void DrawSecurityLegendOn(Box& legend, bool highContrast = false)
{
    const int n = int(conv::RoundHalfEven(double(legend.width()) * 15.0));
    for (int x = 0; x <= n; x += 15) {
        const double v = SecurityLegendValue(x, legend.width() * 15);
        const float h = float(legend.height() * 15);
        legend.Line(x, 0, x, h, SecurityColor(v, highContrast));
    }
}
