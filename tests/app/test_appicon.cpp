// The main window carries the program's own icon, the pictures the desktop installs.
#include "app/appicon.h"
#include "app/frmmain.h"
#include "tests/fixtures/recordingprogress.h"
#include "tests/fixtures/tempdir.h"
#include "tools/mapmaker.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(WindowIcon, MainWindowShowsTheInstalledIconAtSixteenAndThirtyTwoPixels)
{
    TempDir dir;
    {
        mapmaker::FixtureMap map(dir.file("mapdata.mdb"));
        map.addRegion(1, "Region");
        map.addConstellation(10, 1, "Constellation");
        map.addSystem(1, 1, 10, "Alpha", 0, 0, 1, 0.5);
    }
    RecordingProgress progress;
    LoadRunner loads;
    MapData data(progress, QSizeF(19200, 14400));
    data.OpenMapData(dir.file("mapdata.mdb"));
    frmMain frm(data, loads, [] {});

    const QIcon icon = frm.windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int size : {16, 32}) {
        SCOPED_TRACE(size);
        // Drawn at this size, not scaled from another: small icons stay sharp.
        EXPECT_TRUE(sizes.contains(QSize(size, size)));
        // Compared premultiplied, as a pixmap holds it.
        const QImage installed = QImage(QStringLiteral(STARMAP_SOURCE_DIR "/desktop/icons/%1x%1.png").arg(size))
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(installed.size(), QSize(size, size));
        const QImage shown =
            icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown, installed);
    }
}

} // namespace
