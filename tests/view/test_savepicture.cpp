/*
 * Tests the picture saver end to end. A PictureBox is sized and painted, SavePicture writes it as
 * PNG, and the file is read back and compared pixel by pixel after both sides are converted to
 * RGB32. SavePicture returns an empty string on success and an error text otherwise. A failed save
 * must leave both the picture and any file in the way unchanged. WritePng is also tested directly
 * against /dev/full, where writes fail for lack of space.
 */
#include "view/savepicture.h"
#include "toolkit/controls.h"
#include "tests/fixtures/tempdir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

// A picture with a few lines and points on a dark background.
void paint(PictureBox& pic)
{
    pic.setBackColor(0x201000);
    pic.Cls();
    pic.Line(0, 0, 3000, 1500, 0x00ff00);
    pic.Line(3000, 0, 0, 1500, 0x0000ff);
    for (int i = 0; i < 50; ++i)
        pic.PSet(i * 60, 700, 0xffffff);
}

// Builds the path of a file inside the temporary folder as the QString that SavePicture takes.
QString path(const TempDir& dir, const char* name) { return QString::fromStdString(dir.file(name)); }

} // namespace

TEST(SavePicture, WritesThePictureAtItsSizeWithItsPixels)
{
    TempDir dir;
    PictureBox pic;
    pic.resize(213, 117);
    paint(pic);
    const QString file = path(dir, "map.png");
    EXPECT_EQ(SavePicture(pic, file), QString());
    const QImage saved(file, "png");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), pic.image().size());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), pic.image().convertToFormat(QImage::Format_RGB32));

    // Saving again over it replaces it whole.
    pic.Line(0, 1500, 3000, 1500, 0xff00ff);
    EXPECT_EQ(SavePicture(pic, file), QString());
    EXPECT_EQ(QImage(file, "png").convertToFormat(QImage::Format_RGB32),
              pic.image().convertToFormat(QImage::Format_RGB32));
}

TEST(SavePicture, OverlaysDrawnOnTopOnlyWhereTheyAre)
{
    TempDir dir;
    PictureBox pic;
    pic.resize(200, 100);
    paint(pic);
    auto* ring = new Shape(&pic, 600, 300, 300, 300, 0x00ffff); // 20 x 20 pixels at (40, 20)
    // The hidden copy sits at 1500 twips, outside the (40, 20) to (60, 40) box checked below, so
    // any pixel it drew would fail that check.
    auto* hidden = new Shape(&pic, 1500, 300, 300, 300, 0x00ffff);
    hidden->hide();
    const QString file = path(dir, "rings.png");
    ASSERT_EQ(SavePicture(pic, file, {ring, hidden}), QString());
    const QImage saved = QImage(file, "png").convertToFormat(QImage::Format_RGB32);
    const QImage plain = pic.image().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.size(), plain.size());
    int changed = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            if (saved.pixel(x, y) != plain.pixel(x, y)) {
                ++changed;
                EXPECT_TRUE(x >= 40 && x < 60 && y >= 20 && y < 40) << x << "," << y;
            }
    // More than 20 changed pixels shows that the visible ring was drawn at all, not only that
    // nothing strayed outside it.
    EXPECT_GT(changed, 20);
}

TEST(SavePicture, AFailedWriteGivesTheReasonAndLosesNothing)
{
    TempDir dir;
    PictureBox pic;
    pic.resize(50, 40);
    paint(pic);
    std::ofstream(dir.file("afile")) << "not a folder";
    const QImage before = pic.image();
    // The three paths are one through a regular file used as a folder, one through folders that do
    // not exist, and the one made from an empty file name.
    for (const QString& bad : {path(dir, "afile/map.png"), path(dir, "missing/folder/map.png"), path(dir, "")}) {
        const QString error = SavePicture(pic, bad);
        EXPECT_FALSE(error.isEmpty()) << bad.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("Could not write"))) << error.toStdString();
    }
    EXPECT_EQ(pic.image(), before);
    // The file in the way is still as it was.
    std::ifstream in(dir.file("afile"));
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "not a folder");
}

// A full disk is named as the system names it, whether the device refuses
// the bytes in the middle of the picture or only when they are pushed out.
TEST(SavePicture, AFullDeviceGivesTheSystemsReason)
{
    // Pseudo-random pixels keep the encoded picture large, so the device refuses bytes while it is
    // still being written. The small black picture's few bytes fail only when they are pushed out.
    QImage noisy(600, 400, QImage::Format_RGB32);
    uint32_t seed = 1;
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, seed = seed * 1664525u + 1013904223u);
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::black);
    for (const QImage& picture : {noisy, small}) {
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly));
        EXPECT_EQ(WritePng(picture, full), QString::fromLocal8Bit(std::strerror(ENOSPC))) << picture.width();
    }
    // The same small picture written to a real file succeeds, so the error above comes from the
    // device.
    TempDir dir;
    QFile fine(path(dir, "fine.png"));
    ASSERT_TRUE(fine.open(QIODevice::WriteOnly));
    EXPECT_EQ(WritePng(small, fine), QString());
}
