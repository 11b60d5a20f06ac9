#pragma once
// The four lines shown for a system in the hover and selection panels.
#include "data/mapdata.h"

#include <QString>

// "::[ name ]::", "Security: <security>", "<constellation> constellation",
// "<region> region", joined by CR LF. Each name is shown as text::DisplayName
// shows it: at most a bounded prefix, line breaks and control characters as spaces.
QString InfoText(const SolarSystem& s);
