#pragma once
// The security legend: a strip from green (left, security 1) to red (right, -1).
#include "view/colors.h"
#include "toolkit/picturebox.h"

#include "toolkit/convert.h"

// Draws one vertical line per pixel column, every 15 twips from the left edge
// up to and including the width, each in the security colour of its position.
void DrawSecurityLegend(PictureBox& legend);

// The same drawing on anything with width()/height() in logical pixels and
// Line(x1, y1, x2, y2, rgb) in twips.
template <class Box>
void DrawSecurityLegendOn(Box& legend)
{
    const int n = int(conv::RoundHalfEven(double(legend.width()) * 15.0));
    for (int x = 0; x <= n; x += 15) {
        const float w = float(legend.width() * 15);
        const double v = double(float(x) / w) * -2.0 + 1.0;
        const float h = float(legend.height() * 15);
        legend.Line(x, 0, x, h, StarColor(v, 1));
    }
}
