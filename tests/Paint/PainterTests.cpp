/*
 * Draws shapes with a Painter into small bitmaps and compares the dots with pictures written out
 * in the tests. A Painter holds its own target bitmap together with a clip, a pattern and a mode,
 * and these apply to the calls that follow. The tests therefore set those fields first, draw, and
 * then read the target.
 */
#include "Paint/BitmapPicture.h"
#include "Paint/Painter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quillop;
using quillop::test::picture;

namespace {

// Ink falls where x + y is even, so a shift of one dot in the pattern shows at once.
const Pattern checker({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});

// Ends each row with a line break, the form in which picture() gives its text.
std::string rows(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* line : lines) out += std::string(line) + "\n";
    return out;
}

} // namespace

TEST(Painter, CreationLimitsTheClipToTheTarget) {
    EXPECT_EQ(Painter(Bitmap(5, 4)).clip, (Rect{0, 0, 5, 4}));
    // The requested clip is cut to the 5 × 4 target: left -3 becomes 0 and right 9 becomes 5,
    // while the rows stay as asked.
    EXPECT_EQ(Painter(Bitmap(5, 4), Rect{-3, 1, 9, 2}).clip, (Rect{0, 1, 5, 2}));
    Painter p(Bitmap(5, 4));
    EXPECT_EQ(p.pattern, Pattern::black());
    EXPECT_EQ(p.mode, PaintMode::copy);
}

TEST(Painter, DotsOutsideTheClipAreSkipped) {
    // The clip leaves only columns 1 to 3 of row 1. The fill is larger than the bitmap itself, and
    // the calls after it aim outside the clip, so none of them may add a dot.
    Painter p(Bitmap(6, 3), Rect{1, 1, 4, 2});
    p.fillRect({-10, -10, 10, 10});
    p.plot(0, 0);
    p.plot(5, 1);
    p.span(2, 0, 6);
    EXPECT_EQ(picture(p.target), rows({"......", ".###..", "......"}));
}

TEST(Painter, PatternIsFixedToTheTargetAndModesWriteAsTheyShould) {
    {
        Painter p(Bitmap(4, 1));
        p.pattern = checker;
        p.plot(0, 0);
        EXPECT_EQ(p.target.dot(0, 0), 1);
        // The dot is inked directly so that the plot has something to erase: the checker is paper
        // at (1, 0).
        p.target.setDot(1, 0, 1);
        p.plot(1, 0);
        EXPECT_EQ(p.target.dot(1, 0), 0) << "copy writes the pattern's paper too";
    }
    {
        // The same checker drawn at two offsets lines up with the target, not with the shape.
        Painter p(Bitmap(6, 2));
        p.pattern = checker;
        // The fill starts at column 1, where row 0 of the checker is paper, so the first ink is in
        // column 2. A pattern counted from the shape's corner would put ink in column 1.
        p.fillRect({1, 0, 6, 2});
        EXPECT_EQ(picture(p.target), rows({"..#.#.", ".#.#.#"}));
    }
    {
        Painter p(Bitmap(4, 2));
        p.fillRect(p.target.bounds());
        p.pattern = Pattern::white();
        p.mode = PaintMode::or_;
        p.fillRect(p.target.bounds());
        EXPECT_EQ(picture(p.target), rows({"####", "####"})) << "white in mode or_ changes nothing";
        p.mode = PaintMode::copy;
        p.fillRect({1, 0, 3, 2});
        EXPECT_EQ(picture(p.target), rows({"#..#", "#..#"})) << "white in mode copy clears";
        p.pattern = checker;
        p.mode = PaintMode::or_;
        // Columns 1 and 2 were cleared above. The checker inks column 2 in row 0 and column 1 in
        // row 1, so one hole in each row is filled and the other stays.
        p.fillRect(p.target.bounds());
        EXPECT_EQ(picture(p.target), rows({"#.##", "##.#"})) << "or_ adds only the pattern's ink";
    }
}

TEST(Painter, DrawingIntoASharedBitmapLeavesTheOtherCopyAlone) {
    Bitmap original(3, 3);
    // The painter works on its own Bitmap value, so filling all nine dots there must not show in
    // the bitmap it was made from.
    Painter p(original);
    p.fillRect({0, 0, 3, 3});
    EXPECT_TRUE(original.isBlank());
    EXPECT_EQ(p.target.bits(), std::vector<std::uint8_t>(9, 1));
}

TEST(Painter, FrameRectWithAndWithoutAHole) {
    struct Case {
        std::int64_t pen;
        std::string expected;
    };
    // The hole is the rectangle inset by the pen. Pen 2 leaves columns and rows 2 to 3, a single
    // dot; pen 3 would turn the hole inside out, so the whole rectangle is filled; pen 0 draws
    // nothing.
    const Case cases[] = {
        {3, rows({"#####", "#####", "#####", "#####", "#####"})},
        {1, rows({"#####", "#...#", "#...#", "#...#", "#####"})},
        {2, rows({"#####", "#####", "##.##", "#####", "#####"})}, // a hole of one dot
        {0, rows({".....", ".....", ".....", ".....", "....."})},
    };
    for (const auto& c : cases) {
        Painter p(Bitmap(5, 5));
        p.frameRect({0, 0, 5, 5}, c.pen);
        EXPECT_EQ(picture(p.target), c.expected) << "pen " << c.pen;
    }
    Painter p(Bitmap(8, 6));
    p.frameRect({0, 0, 8, 6}, 2);
    EXPECT_EQ(picture(p.target), rows({"########", "########", "##....##", "##....##", "########", "########"}));
}

TEST(Painter, Ovals) {
    struct Case {
        const char* name;
        Rect r;
        std::int64_t pen; // 0: filled
        std::string expected;
    };
    // A dot is ink when its centre lies in the oval, and empty or inside-out rectangles draw
    // nothing. With pen 2 the hole of a 4 × 4 frame shrinks to nothing, so the frame equals the
    // filled oval.
    const Case cases[] = {
        {"fill 4 x 4", {0, 0, 4, 4}, 0, rows({".##.", "####", "####", ".##."})},
        {"fill 7 x 5", {0, 0, 7, 5}, 0, rows({".#####.", "#######", "#######", "#######", ".#####."})},
        {"fill 1 x 1", {0, 0, 1, 1}, 0, rows({"#...", "....", "....", "...."})},
        {"fill empty", {2, 2, 2, 4}, 0, rows({"....", "....", "....", "...."})},
        {"fill inside out", {3, 3, 1, 1}, 0, rows({"....", "....", "....", "...."})},
        {"frame 8 x 8 pen 1",
         {0, 0, 8, 8},
         1,
         rows({"..####..", ".#....#.", "#......#", "#......#", "#......#", "#......#", ".#....#.", "..####.."})},
        {"frame 4 x 4 pen 2 (no hole)", {0, 0, 4, 4}, 2, rows({".##.", "####", "####", ".##."})},
    };
    for (const auto& c : cases) {
        // The bitmap is at least 4 × 4, so small and empty shapes have paper around them that
        // would show stray dots.
        const std::int64_t size = std::max<std::int64_t>(c.r.right, 4);
        Painter p(Bitmap(size, std::max<std::int64_t>(c.r.bottom, 4)));
        if (c.pen == 0)
            p.fillOval(c.r);
        else
            p.frameOval(c.r, c.pen);
        EXPECT_EQ(picture(p.target), c.expected) << c.name;
    }
}

TEST(Painter, RoundRects) {
    {
        Painter p(Bitmap(10, 6));
        // The corner is the full width of the corner oval, not its radius: 4 takes one dot off
        // each corner, like the 4 × 4 oval above.
        p.fillRoundRect({0, 0, 10, 6}, 4);
        EXPECT_EQ(picture(p.target),
                  rows({".########.", "##########", "##########", "##########", "##########", ".########."}));
    }
    {
        Painter p(Bitmap(10, 8));
        // The hole is rounded too. Its first row starts one dot further in, which leaves two dots
        // of ink at each end of row 1.
        p.frameRoundRect({0, 0, 10, 8}, 6, 1);
        EXPECT_EQ(picture(p.target), rows({".########.", "##......##", "#........#", "#........#", "#........#",
                                           "#........#", "##......##", ".########."}));
    }
    {
        // A corner larger than the rectangle is limited to its own size: the rectangle becomes an oval.
        Painter oval(Bitmap(7, 5)), round(Bitmap(7, 5));
        oval.fillOval({0, 0, 7, 5});
        round.fillRoundRect({0, 0, 7, 5}, 100);
        EXPECT_EQ(picture(round.target), picture(oval.target));
    }
    {
        Painter p(Bitmap(4, 3));
        p.fillRoundRect({0, 0, 4, 3}, 0);
        EXPECT_EQ(picture(p.target), rows({"####", "####", "####"})) << "corner 0 is a plain rectangle";
    }
}

TEST(Painter, BresenhamLines) {
    struct Case {
        Point from, to;
        std::int64_t pen;
        std::string expected;
    };
    // Both ends are included, and swapping them gives the same dots. The pen extends right and
    // down from the line: pen 2 from x = 0 to 2 covers columns 0 to 3 and rows 0 to 1. Equal ends
    // give one dot, and pen 0 gives none.
    const Case cases[] = {
        {{0, 0}, {3, 1}, 1, rows({"##..", "..##", "....", "...."})},
        {{3, 1}, {0, 0}, 1, rows({"##..", "..##", "....", "...."})},
        {{1, 1}, {1, 1}, 1, rows({"....", ".#..", "....", "...."})},
        {{0, 0}, {3, 3}, 1, rows({"#...", ".#..", "..#.", "...#"})},
        {{0, 3}, {1, 0}, 1, rows({".#..", ".#..", "#...", "#..."})},
        {{0, 0}, {2, 0}, 2, rows({"####", "####", "....", "...."})},
        {{0, 0}, {3, 0}, 0, rows({"....", "....", "....", "...."})},
    };
    for (const auto& c : cases) {
        Painter p(Bitmap(4, 4));
        p.line(c.from, c.to, c.pen);
        EXPECT_EQ(picture(p.target), c.expected)
            << "(" << c.from.x << "," << c.from.y << ") to (" << c.to.x << "," << c.to.y << ") pen " << c.pen;
    }
}

TEST(Painter, PolygonsEvenOddAtDotCentres) {
    struct Case {
        const char* name;
        std::vector<Point> points;
        std::string expected;
    };
    // The last point is joined to the first. A centre exactly on a slanted edge goes with the area
    // above that edge: in row 0 of the triangle the edge is at x = 3.5 and dot 3 is ink, while in
    // row 0 of the bow tie dots 0 and 3 stay paper.
    const Case cases[] = {
        {"two points", {{0, 0}, {4, 4}}, rows({".....", ".....", ".....", ".....", "....."})},
        {"triangle", {{0, 0}, {4, 0}, {0, 4}}, rows({"####.", "###..", "##...", "#....", "....."})},
        {"square", {{1, 1}, {4, 1}, {4, 4}, {1, 4}}, rows({".....", ".###.", ".###.", ".###.", "....."})},
        // A bow tie crosses itself: two triangles meeting in the middle row.
        {"bow tie", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}, rows({".....", "#..#.", "####.", "#..#.", "....."})},
    };
    for (const auto& c : cases) {
        Painter p(Bitmap(5, 5));
        p.fillPolygon(c.points);
        EXPECT_EQ(picture(p.target), c.expected) << c.name;
    }
}

TEST(Painter, StampCentresA16By16Brush) {
    {
        Painter p(Bitmap(20, 20));
        // Bit 15 is the leftmost column and the brush starts 8 dots up and left of the given
        // point, so (8, 8) puts this bit at (0, 0). A brush may have fewer than 16 rows.
        const std::int64_t brush[] = {0x8000};
        p.stamp(brush, 8, 8);
        EXPECT_EQ(p.target.inkBounds(), (Rect{0, 0, 1, 1}));
    }
    {
        // Bits above 15 are ignored and rows past the sixteenth are not drawn.
        Painter p(Bitmap(20, 20));
        // Bit 0 is column 15 of the brush and lands at 10 - 8 + 15 = 17. Sixteen rows from 10 - 8
        // = 2 end before 18; a seventeenth would move the bottom to 19.
        std::vector<std::int64_t> brush(17, 0x10001);
        p.stamp(brush, 10, 10);
        EXPECT_EQ(p.target.inkBounds(), (Rect{17, 2, 18, 18}));
    }
    {
        // A stamp near the edge is clipped.
        Painter p(Bitmap(4, 4));
        std::vector<std::int64_t> brush(16, 0xFFFF);
        p.stamp(brush, 0, 0);
        EXPECT_EQ(p.target.inkBounds(), (Rect{0, 0, 4, 4}));
        EXPECT_EQ(p.target.bits(), std::vector<std::uint8_t>(16, 1));
    }
}
