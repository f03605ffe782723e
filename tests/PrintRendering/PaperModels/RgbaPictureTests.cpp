/*
 * Checks the conversions between RgbaPicture and QImage in both directions, by copy and by shared
 * pixels, and the size limits of the picture itself. The print-like test picture mixes opaque,
 * half-transparent and empty pixels, so a round trip also exercises premultiplied alpha.
 */
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QColorSpace>

using namespace quillop;

namespace {

TEST(RgbaPictureTest, ImagesConvertBothWaysAsPremultipliedSrgb) {
    const RgbaPicture picture = test::printLikePicture(17, 9);
    const QImage image = toImage(picture);
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    EXPECT_EQ(rgbaPicture(image), picture);

    // A straight-alpha image is premultiplied on the way in.
    QImage straight(1, 1, QImage::Format_RGBA8888);
    straight.setPixelColor(0, 0, QColor(200, 100, 50, 128));
    const RgbaPicture converted = *rgbaPicture(straight);
    EXPECT_EQ(converted.pixels()[3], 128);
    // 200 · 128 / 255 is about 100.4; the tolerance leaves the rounding open.
    EXPECT_NEAR(converted.pixels()[0], 100, 1);

    EXPECT_FALSE(rgbaPicture(QImage()));
}

// A picture shown as it is: the image reads the picture's own pixels and keeps them while it lives.
TEST(RgbaPictureTest, AnImageCanShowAPicturesOwnPixels) {
    const RgbaPicture same = test::printLikePicture(17, 9);
    auto picture = std::make_shared<const RgbaPicture>(same);
    const std::weak_ptr<const RgbaPicture> watch = picture;
    QImage image = toImage(picture);
    // constBits() is needed here, since bits() could detach the image and return a copy's address.
    EXPECT_EQ(image.constBits(), picture->pixels().data());
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    EXPECT_EQ(image, toImage(same));
    picture.reset();
    // The copy shares the image's data, so the pixels must outlive both the caller's pointer and
    // the first image.
    const QImage copy = image;
    image = QImage();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(rgbaPicture(copy), same);
    EXPECT_TRUE(toImage(std::make_shared<const RgbaPicture>()).isNull());
}

TEST(RgbaPictureDeathTest, ByteCountMustMatchTheSize) {
    // 2 × 2 pixels need 16 bytes, so 15 is one short.
    EXPECT_DEATH(RgbaPicture(2, 2, std::vector<std::uint8_t>(15)), "4 bytes");
    EXPECT_DEATH(RgbaPicture(1 << 14, 1 << 14), "bounded");
}

} // namespace
