#include "view/legend.h"

void DrawSecurityLegend(PictureBox& legend) { DrawSecurityLegendOn(legend); }
