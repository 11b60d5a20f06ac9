/*
 * Builds the window icon from two bundled PNG renderings, 16 and 32 pixels.
 */
#include "app/appicon.h"

namespace app {

QIcon WindowIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/starmap/icons/16x16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/starmap/icons/32x32.png"), QSize(32, 32));
    return icon;
}

} // namespace app
