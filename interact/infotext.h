#pragma once
// The four lines shown for a system in the hover and selection panels.
#include "data/mapdata.h"

#include <QString>

// "::[ name ]::", "Security: <security>", "<constellation> constellation",
// "<region> region", joined by CR LF.
QString InfoText(const SolarSystem& s);
