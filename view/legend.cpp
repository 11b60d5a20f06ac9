#include "view/legend.h"

void DrawSecurityLegend(PictureBox& legend, bool highContrast)
{
    const double perTwip = legend.devicePixelsPerTwip();
    if (perTwip == 1.0 / 15.0) {
        DrawSecurityLegendOn(legend, highContrast);
        return;
    }
    // Lines 15 twips apart would leave every other device column empty at a
    // ratio of 2: one line through the middle of each device column, in the
    // colour of the column's left edge.
    const int columns = legend.image().width();
    const double width = double(float(legend.width() * 15));
    const double h = double(float(legend.height() * 15));
    for (int d = 0; d < columns; ++d) {
        const double left = d / perTwip;
        legend.Line((d + 0.5) / perTwip, 0, (d + 0.5) / perTwip, h,
                    SecurityColor(SecurityLegendValue(left, width), highContrast));
    }
}
