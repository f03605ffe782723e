/*
 * Pins down how a bitmap, stored as one byte a dot, is read, written, shared, cropped, turned,
 * packed into Base64 and flood filled. Most cases are small enough to compare as text pictures, so
 * a failure shows the dots themselves. Flood filling is also compared with a plain breadth-first
 * search over random bitmaps, which reaches shapes nobody would write by hand. Rectangles are
 * given as left, top, right and bottom, with the last two exclusive.
 */
#include "Paint/Bitmap.h"
#include "Paint/BitmapPicture.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

using namespace quillop;
using quillop::test::bitmapOf;
using quillop::test::picture;

TEST(Bitmap, NewBitmapIsPaperAndReadsOutsideAreZero) {
    Bitmap b(3, 2);
    EXPECT_EQ(b.bits(), std::vector<std::uint8_t>(6, 0));
    EXPECT_EQ(b.bounds(), (Rect{0, 0, 3, 2}));
    b.setDot(2, 1, 1);
    b.setDot(3, 0, 1);  // outside: ignored
    b.setDot(-1, 0, 1); // outside: ignored
    EXPECT_EQ(picture(b), "...\n..#\n");
    EXPECT_EQ(b.dot(2, 1), 1);
    EXPECT_EQ(b.dot(3, 1), 0);
    EXPECT_EQ(b.dot(-1, -1), 0);
    EXPECT_EQ(b.bits()[5], 1) << "bits are row after row, index y × width + x";
}

TEST(Bitmap, CopiesShareUntilWritten) {
    Bitmap a(4, 4);
    Bitmap b = a;
    // The addresses are compared, not the dots: equal contents in separate storage would fail
    // here. The first write to b then gives it storage of its own and leaves a as it was.
    EXPECT_EQ(a.bits().data(), b.bits().data());
    b.setDot(1, 1, 1);
    EXPECT_NE(a.bits().data(), b.bits().data());
    EXPECT_EQ(a.dot(1, 1), 0);
    EXPECT_NE(a, b);
    // A bitmap nobody else holds is written in place.
    const auto* storage = b.bits().data();
    b.setDot(2, 2, 1);
    EXPECT_EQ(b.bits().data(), storage);
}

TEST(Bitmap, BlankAndInkBounds) {
    Bitmap b(8, 6);
    EXPECT_TRUE(b.isBlank());
    EXPECT_EQ(b.inkBounds(), (Rect{0, 0, 0, 0}));
    b.setDot(2, 3, 1);
    b.setDot(5, 1, 1);
    EXPECT_FALSE(b.isBlank());
    // The dots (2, 3) and (5, 1) give left 2 and top 1; right and bottom lie one past the last
    // ink, at 5 + 1 = 6 and 3 + 1 = 4.
    EXPECT_EQ(b.inkBounds(), (Rect{2, 1, 6, 4}));

    // Only a dot of exactly 1 makes a bitmap not blank, while any non-zero byte counts for the ink bounds.
    Bitmap odd(3, 3);
    odd.setDot(1, 2, 7);
    EXPECT_TRUE(odd.isBlank());
    EXPECT_EQ(odd.inkBounds(), (Rect{1, 2, 2, 3}));
}

TEST(Bitmap, CroppedReachesOutsideAsPaper) {
    Bitmap b = bitmapOf({"#..", ".#.", "..#"});
    EXPECT_EQ(picture(b.cropped({1, 1, 3, 3})), "#.\n.#\n");
    // A crop may start at negative coordinates: this one is 3 wide and 2 high, and the source's
    // dot (0, 0) lands at (1, 1).
    EXPECT_EQ(picture(b.cropped({-1, -1, 2, 1})), "...\n.#.\n");
    EXPECT_EQ(picture(b.cropped({2, 2, 5, 4})), "#..\n...\n");
    EXPECT_EQ(picture(b.cropped({9, 9, 11, 10})), "..\n");
    EXPECT_EQ(b.cropped({1, 1, 1, 1}).width(), 0);
}

TEST(Bitmap, WithHeightKeepsBytesFromTheStart) {
    Bitmap b = bitmapOf({"#.", ".#", "##"});
    // Rows are cut from the bottom when the height shrinks and added there as paper when it grows;
    // the top row stays in place.
    EXPECT_EQ(picture(b.withHeight(2)), "#.\n.#\n");
    EXPECT_EQ(picture(b.withHeight(4)), "#.\n.#\n##\n..\n");
    EXPECT_EQ(b.withHeight(0).bits().size(), 0u);
}

TEST(Bitmap, TurnedClockwiseForPositiveTurns) {
    Bitmap b(3, 2);
    b.setDot(0, 0, 1);
    // A quarter turn swaps the sides and takes dot (x, y) to (height − 1 − y, x), so (0, 0) of
    // this 3 × 2 bitmap goes to (1, 0).
    Bitmap once = b.turned(1);
    EXPECT_EQ(once.width(), 2);
    EXPECT_EQ(once.height(), 3);
    EXPECT_EQ(picture(once), ".#\n..\n..\n");

    Bitmap l = bitmapOf({"##.", "#.."});
    EXPECT_EQ(picture(l.turned(1)), "##\n.#\n..\n");
    EXPECT_EQ(picture(l.turned(2)), "..#\n.##\n");
    EXPECT_EQ(picture(l.turned(3)), "..\n#.\n##\n");
    // Turns count modulo 4, so one back equals three forward and four change nothing.
    EXPECT_EQ(l.turned(-1), l.turned(3));
    EXPECT_EQ(l.turned(4), l);
}

TEST(Bitmap, TurningBackGivesTheBitmapWithInkMadeOne) {
    Bitmap b(5, 3);
    b.setDot(0, 0, 1);
    // A byte of 9 counts as ink but comes out of a turn as 1, so the round trip gives `expected`
    // rather than b itself.
    b.setDot(4, 1, 9);
    b.setDot(2, 2, 1);
    Bitmap expected = b;
    expected.setDot(4, 1, 1);
    for (std::int64_t q : {1, 2, 3, -1, -2, -3}) EXPECT_EQ(b.turned(q).turned(-q), expected) << q;
}

TEST(Bitmap, TurnedRowsOfASquareMask) {
    // Bit n − 1 is the leftmost dot: a 4 × 4 mask with only its top-left dot.
    const std::int64_t topLeft[] = {0b1000};
    EXPECT_EQ(Bitmap::turnedRows(topLeft, 4, 1), (std::vector<std::int64_t>{0b0001, 0, 0, 0}));
    EXPECT_EQ(Bitmap::turnedRows(topLeft, 4, 2), (std::vector<std::int64_t>{0, 0, 0, 0b0001}));
    EXPECT_EQ(Bitmap::turnedRows(topLeft, 4, 3), (std::vector<std::int64_t>{0, 0, 0, 0b1000}));
    EXPECT_EQ(Bitmap::turnedRows(topLeft, 4, 0), (std::vector<std::int64_t>{0b1000, 0, 0, 0}));
    // A 16-dot brush: its top row turns into its right column.
    const std::int64_t bar[] = {0xFFFF};
    EXPECT_EQ(Bitmap::turnedRows(bar, 16, 1), std::vector<std::int64_t>(16, 1));
}

TEST(Bitmap, Base64PacksTheFirstDotInTheTopBit) {
    Bitmap b(3, 3);
    b.setDot(0, 0, 1);
    EXPECT_EQ(b.base64(), "gAA="); // 0x80 0x00
    // Nine dots and sixteen dots both take two bytes, so the text of the 3 × 3 bitmap also fills a
    // 4 × 4 one.
    auto back = Bitmap::fromBase64(4, 4, "gAA=");
    ASSERT_TRUE(back);
    EXPECT_EQ(picture(*back), "#...\n....\n....\n....\n");

    struct Case {
        std::int64_t width, height;
        // Indices into the dots, row after row. Rows are not padded to whole bytes: in the 6 × 4
        // case dot 23 is 2 × 8 + 7, the lowest bit of the third and last byte.
        std::vector<std::int64_t> inkDots;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, {}, ""},          {8, 1, {0, 7}, "gQ=="}, // 0x81
        {4, 4, {1, 15}, "QAE="},                         // 0x40 0x01
        {6, 4, {23}, "AAAB"},                            // three bytes, no padding
        {5, 1, {4}, "CA=="},                             // 0x08, unused low bits 0
        {9, 1, {8}, "AIA="},                             // 0x00 0x80
    };
    for (const auto& c : cases) {
        Bitmap bitmap(c.width, c.height);
        for (auto i : c.inkDots) bitmap.mutableBits()[std::size_t(i)] = 1;
        EXPECT_EQ(bitmap.base64(), c.text) << c.width << "x" << c.height;
        auto decoded = Bitmap::fromBase64(c.width, c.height, c.text);
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(*decoded, bitmap) << c.text;
    }
}

TEST(Bitmap, FromBase64FillsMissingBytesWithPaperAndIgnoresSurplus) {
    // The byte 0xFF inks the first eight dots, which are the two upper rows of four.
    auto shortData = Bitmap::fromBase64(4, 4, "/w=="); // one byte for 16 dots
    ASSERT_TRUE(shortData);
    EXPECT_EQ(picture(*shortData), "####\n####\n....\n....\n");
    // Three bytes of ones for two dots: the top two bits are used and the remaining 22 dropped.
    auto longData = Bitmap::fromBase64(2, 1, "////");
    ASSERT_TRUE(longData);
    EXPECT_EQ(picture(*longData), "##\n");
}

TEST(Bitmap, FromBase64RefusesTextThatIsNotBase64) {
    // Covers missing padding, padding in the middle, too much of it or nothing else, two texts
    // joined, white space, the URL alphabet's - and _, and a character outside the alphabet.
    for (const char* text : {"gAA", "gA=A", "g===", "gAA=gAA=", "gA A", "gAA=\n", "gA-_", "====", "gAA*"})
        EXPECT_FALSE(Bitmap::fromBase64(4, 4, text)) << text;
}

namespace {

// The region as the plain definition gives it: breadth first over 4-neighbours.
Bitmap referenceFlood(const Bitmap& b, Point start, const Rect& clip) {
    // The clip must lie within the bitmap. Dots outside read as 0 and writes there are ignored, so
    // a paper region spilling over the edge would queue the same dots for ever.
    Bitmap mask(b.width(), b.height());
    if (!clip.contains(start)) return mask;
    const auto value = b.dot(start.x, start.y);
    std::deque<Point> queue{start};
    mask.setDot(start.x, start.y, 1);
    while (!queue.empty()) {
        Point p = queue.front();
        queue.pop_front();
        for (Point d : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
            Point n{p.x + d.x, p.y + d.y};
            if (clip.contains(n) && b.dot(n.x, n.y) == value && mask.dot(n.x, n.y) == 0) {
                // Marked when queued, not when taken out, so that a dot reached from two
                // neighbours enters the queue once.
                mask.setDot(n.x, n.y, 1);
                queue.push_back(n);
            }
        }
    }
    return mask;
}

} // namespace

TEST(Bitmap, FloodMaskOfAClosedOutlineIsItsInside) {
    Bitmap b = bitmapOf({
        ".......",
        ".#####.",
        ".#...#.",
        ".#.#.#.",
        ".#...#.",
        ".#####.",
    });
    // The mask has 1 for the region's dots even though they are paper in the bitmap. The ink dot
    // at (3, 3) differs from the start and stays a hole.
    EXPECT_EQ(picture(b.floodMask({2, 2}, b.bounds())), ".......\n"
                                                        ".......\n"
                                                        "..###..\n"
                                                        "..#.#..\n"
                                                        "..###..\n"
                                                        ".......\n");
    // Outside the outline the region runs round it, held by the clip.
    EXPECT_EQ(picture(b.floodMask({0, 0}, {0, 0, 7, 3})), "#######\n"
                                                          "#.....#\n"
                                                          "#.....#\n"
                                                          ".......\n"
                                                          ".......\n"
                                                          ".......\n");
    EXPECT_TRUE(b.floodMask({9, 9}, b.bounds()).isBlank()) << "a start outside the clip";
    EXPECT_TRUE(b.floodMask({0, 0}, {2, 2, 5, 5}).isBlank()) << "a start outside the clip";
}

TEST(Bitmap, FloodMaskAgreesWithBreadthFirstSearch) {
    // Random mazes, starts and clips, including shapes that wind up and down past several runs.
    std::mt19937 random(8);
    for (int round = 0; round < 300; ++round) {
        Bitmap b(1 + random() % 24, 1 + random() % 16);
        for (auto& dot : b.mutableBits()) dot = random() % 100 < 40 ? 1 : 0;
        Rect clip{std::int64_t(random() % 3), std::int64_t(random() % 3), b.width() - std::int64_t(random() % 3),
                  b.height() - std::int64_t(random() % 3)};
        // Keeps the clip inside the bitmap, as referenceFlood needs. The start is drawn from the
        // whole bitmap and may miss the clip, so blank results are compared as well.
        clip = clip.intersection(b.bounds());
        Point start{std::int64_t(random() % b.width()), std::int64_t(random() % b.height())};
        ASSERT_EQ(picture(b.floodMask(start, clip)), picture(referenceFlood(b, start, clip)))
            << "round " << round << "\n"
            << picture(b);
    }
}

TEST(Bitmap, FloodMaskOfALargeOpenAreaNeedsNoRecursion) {
    // Four million paper dots form a single region; a fill that called itself for each dot could
    // exhaust the stack here.
    Bitmap b(2000, 2000);
    Bitmap mask = b.floodMask({1000, 1000}, b.bounds());
    EXPECT_EQ(mask.bits(), std::vector<std::uint8_t>(4'000'000, 1));
}
