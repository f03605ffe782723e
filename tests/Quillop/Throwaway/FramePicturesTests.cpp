#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "Quillop/Throwaway/FramePictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <utility>

using namespace quillop;

namespace {

TEST(FramePicturesTest, MemoryIsMadeReadyASliceAtATime) {
    FramePictures pictures(10, 4, 2);
    EXPECT_EQ(pictures.bytes(), 320u);
    EXPECT_EQ(pictures.ready(), 0u);
    EXPECT_FALSE(pictures.prepare(100));
    EXPECT_EQ(pictures.ready(), 100u);
    EXPECT_FALSE(pictures.prepare(100));
    EXPECT_EQ(pictures.ready(), 200u);
    EXPECT_TRUE(pictures.prepare(500));
    EXPECT_EQ(pictures.ready(), 320u);
    const auto picture = pictures.next();
    EXPECT_EQ(picture->width(), 10);
    EXPECT_EQ(picture->height(), 4);
    EXPECT_EQ(*picture, RgbaPicture(10, 4));
}

// The picture that a layer shows is never handed out to be drawn into; a third is made when both are shown.
TEST(FramePicturesTest, AShownPictureIsNotDrawnInto) {
    FramePictures pictures(3, 2);
    const auto show = [](std::shared_ptr<RgbaPicture> picture) {
        return std::pair{picture.get(), toImage(std::shared_ptr<const RgbaPicture>(std::move(picture)))};
    };
    auto [first, firstShown] = show(pictures.next());
    auto [second, secondShown] = show(pictures.next());
    EXPECT_NE(second, first);
    auto [third, thirdShown] = show(pictures.next());
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);

    // Once the layer shows another, the second serves again.
    secondShown = QImage();
    EXPECT_EQ(pictures.next().get(), second);
}

} // namespace
