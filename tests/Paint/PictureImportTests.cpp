/*
 * Turns images into one-bit documents and checks their scale, size, position and ink. The width
 * picks the scale, the picture is shrunk if it is too wide, centred and cut at a height limit, and
 * its greys then become dots. Most tests go through importPicture, while the grey tests call
 * pictureDots directly.
 */
#include "Paint/BitmapPicture.h"
#include "Paint/PictureImport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

using namespace quillop;

namespace {

QImage solid(int width, int height, QColor colour) {
    // The format has an alpha channel, which the transparent test image needs.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

std::int64_t importedInk(const Bitmap& b) {
    return std::ranges::count_if(b.bits(), [](std::uint8_t d) { return d != 0; });
}

} // namespace

TEST(PictureImport, ScalesAndSizesOfTheDocument) {
    struct Case {
        int width, height;
        std::int64_t scale, docWidth, docHeight;
        // The black picture's drawn columns: never enlarged, centred.
        std::int64_t left, right;
    };
    // The document is 384 / scale dots wide, and the largest scale that still fits the image is
    // taken: 100 fits 128, so the scale is 3 and the margin (128 - 100) / 2 = 14. An odd margin
    // rounds down, 63 / 2 to 31. A height never falls to 0: 500 × 1 shrinks to 0.77 rows and keeps
    // one.
    const std::vector<Case> cases{
        {96, 50, 4, 96, 50, 0, 96},         {100, 30, 3, 128, 30, 14, 114},   {129, 10, 2, 192, 10, 31, 160},
        {384, 2, 1, 384, 2, 0, 384},        {1000, 500, 1, 384, 192, 0, 384}, {500, 1, 1, 384, 1, 0, 384},
        {384, 20000, 1, 384, 8000, 0, 384}, {10, 4000, 4, 96, 2000, 43, 53},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " × " + std::to_string(c.height));
        EXPECT_EQ(importScale(c.width), c.scale);
        const auto imported = importPicture(solid(c.width, c.height, Qt::black));
        ASSERT_TRUE(imported.has_value());
        EXPECT_EQ(imported->scale, c.scale);
        EXPECT_EQ(imported->picture.width(), c.docWidth);
        EXPECT_EQ(imported->picture.height(), c.docHeight);
        EXPECT_EQ(imported->picture.inkBounds(), (Rect{c.left, 0, c.right, c.docHeight}));
        // The bounds alone would also match a picture with holes, so the dots are counted as well.
        EXPECT_EQ(importedInk(imported->picture), (c.right - c.left) * c.docHeight);
    }
    EXPECT_FALSE(importPicture(QImage()).has_value());
    EXPECT_FALSE(importPicture(QImage(0, 5, QImage::Format_ARGB32)).has_value());
}

TEST(PictureImport, ATallPictureIsCutAtTheLimitShowingItsTop) {
    QImage image = solid(384, 20000, Qt::white);
    // The band covers rows 7990 to 8009, of which only the first ten lie above the cut. The
    // temporary painter ends with the statement, before the image is read.
    QPainter(&image).fillRect(0, 7990, 384, 20, Qt::black);
    const auto imported = importPicture(image);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->picture.height(), 8000);
    EXPECT_EQ(imported->picture.inkBounds(), (Rect{0, 7990, 384, 8000}));
}

TEST(PictureImport, TransparentPixelsArePaperAndOnlyMidtonesDiffuse) {
    // Qt::transparent has black colour channels, so ignoring alpha would turn these pixels into
    // ink.
    QImage image = solid(40, 20, Qt::transparent);
    QPainter(&image).fillRect(10, 5, 10, 10, Qt::black);
    auto imported = importPicture(image);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->picture.width(), 96);
    // Centred: (96 − 40) / 2 = 28 columns of paper on the left.
    EXPECT_EQ(imported->picture.inkBounds(), (Rect{38, 5, 48, 15}));
    EXPECT_EQ(importedInk(imported->picture), 100);

    // Black and white pictures stay crisp; one grey of 100 turns diffusion on for the whole picture.
    std::vector<float> grey(16 * 4, 240.f);
    grey[0] = 20.f;
    EXPECT_EQ(quillop::test::picture(pictureDots(grey, 16, 4)), "#...............\n"
                                                                "................\n"
                                                                "................\n"
                                                                "................\n");
    // This is the last dot, row 3 column 15, so the switch to diffusion cannot depend on meeting
    // the midtone first.
    grey[63] = 100.f;
    const Bitmap diffused = pictureDots(grey, 16, 4);
    EXPECT_EQ(diffused.dot(0, 0), 1);
    // An even grey of 192 comes out as a halftone of about a quarter ink; 223 is no midtone and stays paper.
    std::vector<float> flat(64 * 64, 192.f);
    // The expected ink is 1 - 192 / 255, about 0.25; the bounds leave room for the way diffusion
    // spreads it.
    const Bitmap halftone = pictureDots(flat, 64, 64);
    const double share = double(importedInk(halftone)) / (64.0 * 64.0);
    EXPECT_GT(share, 0.15);
    EXPECT_LT(share, 0.35);
    flat.assign(64 * 64, 223.f);
    EXPECT_EQ(importedInk(pictureDots(flat, 64, 64)), 0);
}

TEST(PictureImport, EncodedPicturesDecodeWithinQtsLimits) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(solid(50, 20, Qt::black).save(&buffer, "PNG"));
    const auto imported = importPicture(png);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->scale, 4);
    // The margin is (96 - 50) / 2 = 23, so the ink runs from column 23 up to 73.
    EXPECT_EQ(imported->picture.inkBounds(), (Rect{23, 0, 73, 20}));
    EXPECT_FALSE(importPicture(QByteArray("not a picture")).has_value());
}
