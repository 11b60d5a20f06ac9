#pragma once
// The program's identity on the desktop: its icon and the name of its
// desktop entry, the same ones the installed files carry.
#include <QIcon>
#include <QString>

namespace app {

// The reverse-DNS id: the desktop entry, the icon and the metadata are named after it.
inline constexpr const char* AppId = "io.github.starmap.StarMap";

// The application icon drawn at 16 and 32 pixels (from the installed icon's
// own renderings, so the title bar and the menus show the same picture).
QIcon WindowIcon();

} // namespace app
