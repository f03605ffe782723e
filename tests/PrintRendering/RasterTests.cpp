/*
 * Exercises the greyscale raster from filling and scaled drawing to cropping, growing and
 * conversion into print rows. Most results go through picture(), so the expected shapes can be
 * read as text. Coordinates outside the raster are clipped or ignored, while broken size rules end
 * the program, which the death tests check.
 */
#include "PrintRendering/Raster.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

// The raster as text, one character a pixel: '#' for 0, '.' for 255, '?' otherwise.
std::string picture(const Raster& r) {
    std::string out;
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) out += r.pixel(x, y) == 0 ? '#' : r.pixel(x, y) == 255 ? '.' : '?';
        out += '\n';
    }
    return out;
}

TEST(Raster, NewRasterIsWhite) {
    Raster r(3, 2);
    EXPECT_EQ(r.pixels(), std::vector<std::uint8_t>(6, 255));
}

TEST(Raster, FillClipsToTheRaster) {
    struct Case {
        int x, y, w, h;
        const char* expected;
    };
    // A fill covers x up to but not including x + w. Starting at -2 with width 4 it reaches
    // columns 0 and 1; starting at -2147483647 with width 2147483647 it ends at 0 and touches
    // nothing.
    const Case cases[] = {
        {-5, 0, 3, 2, "....\n....\n"},          // entirely to the left
        {-2, 0, 4, 1, "##..\n....\n"},          // half inside
        {1, 1, 100, 100, "....\n.###\n"},       // past the bottom right
        {0, 0, 0, 2, "....\n....\n"},           // empty
        {2, -1, 1, 2, "..#.\n....\n"},          // above the top
        {-2147483647, 0, 2147483647, 1, "....\n....\n"}, // far outside, no overflow
    };
    for (const auto& c : cases) {
        Raster r(4, 2);
        r.fill(c.x, c.y, c.w, c.h, 0);
        EXPECT_EQ(picture(r), c.expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST(Raster, SettingPixelsOutsideIsIgnored) {
    Raster r(2, 1);
    r.setPixel(-1, 0, 0);
    r.setPixel(2, 0, 0);
    r.setPixel(0, 1, 0);
    EXPECT_EQ(picture(r), "..\n");
    r.setPixel(1, 0, 0);
    EXPECT_EQ(picture(r), ".#\n");
}

TEST(Raster, DrawScalesAndClipsAndOverwrites) {
    Raster source(2, 1, {0, 255});
    // The target starts black so that white source pixels leave a visible mark. Column 5 and the
    // last row lie outside the scaled picture and stay black.
    Raster target(6, 3, std::vector<std::uint8_t>(18, 0));
    target.draw(source, -1, 0, 3, 2);
    // First source pixel's block (columns -1..1) shows only its right two columns; the second (2..4) whole.
    // White source pixels overwrite the black target.
    EXPECT_EQ(picture(target), "##...#\n##...#\n######\n");

    Raster plain(3, 2);
    // Without scale arguments a source pixel covers one target pixel. Only the source's top left
    // pixel lands inside; the values 1 and 2 would show up as '?' if they were drawn.
    plain.draw(Raster(2, 2, {0, 1, 2, 0}), 2, 1);
    EXPECT_EQ(picture(plain), "...\n..#\n");
}

TEST(Raster, CroppedAddRowsAndAppend) {
    Raster r(2, 3, {0, 0, 255, 0, 0, 255});
    // The requested height is limited to what exists: 10 returns the whole raster and -1 returns
    // one with no rows but the same width.
    EXPECT_EQ(r.cropped(10), r);
    EXPECT_EQ(r.cropped(-1), Raster(2, 0));
    EXPECT_EQ(picture(r.cropped(2)), "##\n.#\n");

    Raster grown = r.cropped(1);
    // Zero and negative counts change nothing; the rows added further down are white.
    grown.addRows(0);
    grown.addRows(-3);
    EXPECT_EQ(grown.height(), 1);
    grown.addRows(2);
    EXPECT_EQ(picture(grown), "##\n..\n..\n");
    grown.append(Raster(2, 1, {255, 0}));
    EXPECT_EQ(picture(grown), "##\n..\n..\n.#\n");
}

TEST(Raster, RowsAtThreshold) {
    Raster r(100, 2);
    r.setPixel(0, 0, 127);
    r.setPixel(1, 0, 128);
    r.setPixel(99, 1, 0);
    auto rows = r.rows(128);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].dot(0));
    EXPECT_FALSE(rows[0].dot(1)) << "a pixel equal to the threshold is white";
    EXPECT_TRUE(rows[1].dot(99));
    // The raster is 100 wide and a print row 384, so the columns to the right of the raster must
    // come out white.
    for (int x = 100; x < 384; ++x) EXPECT_FALSE(rows[1].dot(x));
    EXPECT_TRUE(Raster(384, 0).rows(128).empty());
    // A raster without width still yields one blank row per line of its height.
    EXPECT_TRUE(Raster(0, 2).rows(128)[1].isBlank());
}

TEST(RasterDeathTest, ContractBreaksStopTheProgram) {
    // EXPECT_DEATH runs the statement in a child process and looks for the text in its error
    // output, so the test itself survives the abort.
    EXPECT_DEATH(Raster(385, 1).rows(128), "at most 384");
    EXPECT_DEATH(Raster(2, 2, {0, 0, 0}), "pixel count");
    EXPECT_DEATH(Raster(2, 1).append(Raster(3, 1)), "same width");
}

} // namespace
