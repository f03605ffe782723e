#include "Paint/BitmapPicture.h"
#include "Paint/Brushes.h"
#include "Paint/Painter.h"

#include <gtest/gtest.h>

#include <bit>
#include <string_view>
#include <vector>

using namespace quillop;
using quillop::test::picture;

namespace {

int dots(const BrushMask& mask) {
    int n = 0;
    for (std::int64_t row : mask) n += std::popcount(std::uint64_t(row));
    return n;
}

// The dots a mask paints when stamped at (x, y) into a blank 40 × 40 bitmap, as a bounding rectangle and
// a count.
Bitmap stamped(const BrushMask& mask, std::int64_t x, std::int64_t y) {
    Painter p(Bitmap(40, 40));
    p.stamp(mask, x, y);
    return p.target;
}

int inkCount(const Bitmap& b) {
    int n = 0;
    for (std::uint8_t dot : b.bits()) n += dot != 0;
    return n;
}

} // namespace

TEST(Brushes, EveryShapeHasTheDotsOfItsRule) {
    constexpr std::array<int, 32> expected{144, 64, 16, 4, 124, 60, 32, 12, 16, 12, 8,  4, 16, 12, 8,  4,
                                           16,  12, 8,  4, 16,  12, 8,  4,  73, 36, 26, 7, 72, 19, 20, 1};
    ASSERT_EQ(Brushes::all().size(), 32u);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(dots(Brushes::all()[i]), expected[i]) << "brush " << i;
    for (const BrushMask& mask : Brushes::all())
        for (std::int64_t row : mask) EXPECT_EQ(row & ~std::int64_t(0xFFFF), 0);
}

TEST(Brushes, NamedRowsLieWhereTheirShapesSay) {
    const auto& all = Brushes::all();
    EXPECT_EQ(Brushes::standard, 7);
    // The smallest disc: a 4 × 4 square without its corners.
    EXPECT_EQ(all[7][6], 0x0180);
    EXPECT_EQ(all[7][7], 0x03C0);
    EXPECT_EQ(all[7][8], 0x03C0);
    EXPECT_EQ(all[7][9], 0x0180);
    // Side 4 and side 2 squares: abs(u) < 2.5 takes columns 6 to 9, like abs(u) < 2 would.
    EXPECT_EQ(all[2][6], 0x03C0);
    EXPECT_EQ(all[2][5], 0);
    // Rising diagonal from the bottom left to the top right; falling from the top left.
    EXPECT_EQ(all[16][0], 0x0001);
    EXPECT_EQ(all[16][15], 0x8000);
    EXPECT_EQ(all[20][0], 0x8000);
    EXPECT_EQ(all[20][15], 0x0001);
    // Bars lie on row 7 and column 7.
    EXPECT_EQ(all[8][7], 0xFFFF);
    for (std::int64_t row : all[12]) EXPECT_EQ(row, 0x0100);
    // The last brush is one dot at the stamp point.
    EXPECT_EQ(picture(stamped(all[31], 20, 20)), picture([] {
                  Bitmap b(40, 40);
                  b.setDot(20, 20, 1);
                  return b;
              }()));
}

TEST(Brushes, StampsCoverTheirSpans) {
    // Brush 3 covers x − 1 … x and y − 1 … y.
    Bitmap b = stamped(Brushes::all()[3], 20, 10);
    EXPECT_EQ(b.inkBounds(), (Rect{19, 9, 21, 11}));
    EXPECT_EQ(inkCount(b), 4);
    // The eraser covers x − 8 … x + 7, the fat-bits eraser x − 1 … x.
    b = stamped(Brushes::eraser(), 20, 20);
    EXPECT_EQ(b.inkBounds(), (Rect{12, 12, 28, 28}));
    EXPECT_EQ(inkCount(b), 256);
    b = stamped(Brushes::fatEraser(), 20, 20);
    EXPECT_EQ(b.inkBounds(), (Rect{19, 19, 21, 21}));
    EXPECT_EQ(inkCount(b), 4);
}

TEST(Brushes, SprayIsAFixedScatterThatNeverTouchesItsTopRow) {
    EXPECT_EQ(dots(Brushes::spray()), 46);
    EXPECT_EQ(Brushes::spray()[0], 0);
    EXPECT_EQ(Brushes::spray()[1], 0b0000010000100000);
    const Bitmap b = stamped(Brushes::spray(), 20, 20);
    EXPECT_EQ(inkCount(b), 46);
    EXPECT_GE(b.inkBounds().top, 13); // row y − 8 stays blank
    // No randomness: the same stamp twice gives the same dots.
    EXPECT_EQ(b, stamped(Brushes::spray(), 20, 20));
}

TEST(Brushes, ArtReadsCharactersNotBytes) {
    const std::vector<std::string_view> art{"#..#", "##################", "é#", ""};
    const BrushMask mask = Brushes::fromArt(art);
    EXPECT_EQ(mask[0], 0x9000);
    EXPECT_EQ(mask[1], 0xFFFF); // cut at sixteen
    EXPECT_EQ(mask[2], 0x4000); // "é" is one column
    for (std::size_t r = 3; r < 16; ++r) EXPECT_EQ(mask[r], 0);
    std::vector<std::string_view> tall(20, "#");
    EXPECT_EQ(dots(Brushes::fromArt(tall)), 16);
}
