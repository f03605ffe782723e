/*
 * Checks that rows of characters turn into images and that the finished icons have the expected
 * sizes and colours. The first test feeds small patterns to the converter; the others read pixels
 * back from the icons and the pin's head. Icon pixels must be either clear or fully opaque, and an
 * opaque one must be ink or one of the icon's own colours.
 */
#include "Quillop/ScreenPaper/PixelIcons.h"
#include "Quillop/ScreenPaper/PixelImage.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

using namespace quillop;

namespace {

const QColor ink(35, 35, 38);

TEST(PixelImageTest, RowsOfCharactersBecomePixels) {
    // The rows differ in length on purpose: the longest sets the width, 4, and the empty last one
    // still counts towards the height, 3.
    const std::array<std::string_view, 3> rows{"#.ab", "b", ""};
    const std::optional<QImage> image = pixelImage(rows, {{"a", {1, 2, 3}}, {"b", {200, 100, 50}}, {"#", {9, 9, 9}}});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(4, 3));
    EXPECT_EQ(image->format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(image->pixelColor(0, 0), ink); // "#" is always ink
    EXPECT_EQ(image->pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(image->pixelColor(2, 0), QColor(1, 2, 3));
    EXPECT_EQ(image->pixelColor(3, 0), QColor(200, 100, 50));
    EXPECT_EQ(image->pixelColor(0, 1), QColor(200, 100, 50));
    for (int x = 1; x < 4; ++x) EXPECT_EQ(image->pixelColor(x, 1).alpha(), 0) << "short rows are padded";
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image->pixelColor(x, 2).alpha(), 0);

    // No rows, or rows without a character, have no area and give no image.
    EXPECT_FALSE(pixelImage({}, {}));
    const std::array<std::string_view, 2> empty{"", ""};
    EXPECT_FALSE(pixelImage(empty, {}));
}

TEST(PixelIconsTest, SizesAndInkOfEveryIcon) {
    struct Case {
        const char* name;
        // Held by reference, so the icon functions must return something that outlives the call.
        const std::optional<QImage>& icon;
        QSize size;
        std::set<QRgb> ownColours;
        // A pixel that must be ink, which catches a shifted or mirrored pattern that the size and
        // colour checks would pass. The value for the fire is not read.
        QPoint inkAt;
    };
    const std::set<QRgb> pin{qRgb(255, 90, 54), qRgb(184, 50, 26), qRgb(255, 217, 207)};
    const std::set<QRgb> fire{qRgb(215, 70, 20), qRgb(255, 150, 40), qRgb(255, 220, 110), qRgb(255, 245, 210)};
    for (const Case& c :
         {Case{"save", saveIcon(), {13, 13}, {}, {0, 0}}, Case{"pin", pinIcon(), {11, 13}, pin, {5, 9}},
          Case{"shred", shredIcon(), {13, 13}, {}, {3, 0}}, Case{"plane", planeIcon(), {13, 11}, {}, {0, 5}},
          Case{"bin", binIcon(), {13, 13}, {}, {12, 1}}, Case{"fire", fireIcon(), {13, 13}, fire, {6, 0}}}) {
        ASSERT_TRUE(c.icon) << c.name;
        EXPECT_EQ(c.icon->size(), c.size) << c.name;
        int inked = 0;
        for (int y = 0; y < c.icon->height(); ++y)
            for (int x = 0; x < c.icon->width(); ++x) {
                const QColor colour = c.icon->pixelColor(x, y);
                if (colour.alpha() == 0) continue;
                EXPECT_EQ(colour.alpha(), 255) << c.name;
                // Ink is accepted in each icon, so ownColours lists just the extra colours; an
                // icon with an empty set must be pure ink.
                if (colour == ink)
                    ++inked;
                else
                    EXPECT_TRUE(c.ownColours.count(colour.rgb())) << c.name << " at " << x << " " << y;
            }
        // The fire is drawn in its own colours and may hold no ink at all.
        if (std::string_view(c.name) != "fire") {
            EXPECT_GT(inked, 0) << c.name;
            EXPECT_EQ(c.icon->pixelColor(c.inkAt), ink) << c.name;
        }
    }
    EXPECT_EQ(&saveIcon(), &saveIcon()); // built once
}

TEST(PixelIconsTest, PinHeadIsRoundAndRed) {
    const std::optional<QImage>& head = pinHead();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->size(), QSize(11, 11));
    // A clear corner with a dark pixel at the top edge shows the rounding; the other two points
    // check the body and the highlight.
    EXPECT_EQ(head->pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(head->pixelColor(4, 0), QColor(184, 50, 26));
    EXPECT_EQ(head->pixelColor(5, 5), QColor(255, 90, 54));
    EXPECT_EQ(head->pixelColor(4, 2), QColor(255, 217, 207));
    EXPECT_EQ(pinColours().size(), 3u);
}

} // namespace
