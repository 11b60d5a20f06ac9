#pragma once
// A name as the map and the information panels show it. Names come from the
// map file unchecked and may be millions of characters long or hold line
// breaks and control characters: laying out such a name would cost seconds
// and could push a panel over its neighbour. The catalogue keeps the whole
// name; search and the lists use it as it is.
#include <QString>

#include <string_view>

namespace text {

// At most this many characters of a name are shown, then "…".
constexpr int ShownNameLength = 200;

// The first ShownNameLength code points of the UTF-8 name, each line break
// or other control character as a space, and "…" when more follows. A
// malformed byte shows as U+FFFD. The cost is bounded whatever the length.
QString DisplayName(std::string_view utf8);

} // namespace text
