/*
 * Checks the integer geometry, the rounding and the 8 × 8 patterns as plain values. Rectangles are
 * half-open, so right and bottom lie one past the last dot, and they may be inside out. The tests
 * share no state and can run in any order.
 */
#include "Paint/Pattern.h"
#include "Paint/Point.h"
#include "Paint/Rect.h"
#include "Paint/RoundHalfUp.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace quillop;

TEST(Rect, EnclosingOrdersTheCorners) {
    EXPECT_EQ(Rect::enclosing({5, 1}, {2, 7}), (Rect{2, 1, 5, 7}));
    // A single point gives an empty rectangle that still keeps its position.
    EXPECT_EQ(Rect::enclosing({-3, 4}, {-3, 4}), (Rect{-3, 4, -3, 4}));
}

TEST(Rect, SizesEmptinessAndContainment) {
    Rect r{2, 3, 6, 5};
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.height(), 2);
    EXPECT_FALSE(r.isEmpty());
    EXPECT_TRUE(r.contains({2, 3}));
    EXPECT_TRUE(r.contains({5, 4}));
    EXPECT_FALSE(r.contains({6, 4})) << "the right edge is exclusive";
    EXPECT_FALSE(r.contains({5, 5})) << "the bottom edge is exclusive";
    EXPECT_TRUE((Rect{4, 0, 2, 9}).isEmpty());
    // An inside-out rectangle keeps its negative width, so an emptiness check that looked only for
    // zero would miss it.
    EXPECT_EQ((Rect{4, 0, 2, 9}).width(), -2);
    EXPECT_TRUE((Rect{0, 0, 9, 0}).isEmpty());
}

TEST(Rect, InsetAndIntersection) {
    Rect r{0, 0, 10, 8};
    EXPECT_EQ(r.insetBy(2), (Rect{2, 2, 8, 6}));
    EXPECT_EQ(r.insetBy(1, 3), (Rect{1, 3, 9, 5}));
    EXPECT_EQ(r.insetBy(-3), (Rect{-3, -3, 13, 11}));
    // The larger left and top and the smaller right and bottom win: top is max(0, -2) = 0 and
    // right is min(10, 20) = 10.
    EXPECT_EQ(r.intersection({5, -2, 20, 4}), (Rect{5, 0, 10, 4}));
    EXPECT_TRUE(r.intersection({20, 20, 30, 30}).isEmpty());
}

TEST(Point, TurnedQuarterTurnsModuloFour) {
    const Point p{3, 1};
    struct Case {
        std::int64_t q;
        Point expected;
    };
    // One turn maps (x, y) to (y, -x). A count of -1 must act as 3, though -1 % 4 is -1 in C++.
    for (auto c :
         {Case{0, {3, 1}}, Case{1, {1, -3}}, Case{2, {-3, -1}}, Case{3, {-1, 3}}, Case{-1, {-1, 3}}, Case{5, {1, -3}}})
        EXPECT_EQ(p.turned(c.q), c.expected) << c.q;
}

TEST(RoundHalfUp, FloorPlusOneFromOneHalf) {
    struct Case {
        double value;
        std::int64_t expected;
    };
    // Halves go up, not away from zero: -2.5 gives floor(-2.0) = -2, where std::round would give
    // -3.
    for (auto c : {Case{0.5, 1}, Case{0.49999, 0}, Case{1.5, 2}, Case{2.5, 3}, Case{-0.5, 0}, Case{-2.5, -2},
                   Case{-2.6, -3}, Case{-0.4, 0}, Case{7.0, 7}})
        EXPECT_EQ(roundHalfUp(c.value), c.expected) << c.value;
}

TEST(Pattern, DotsTileFromTheOriginMostSignificantBitLeft) {
    // 0xAA is 10101010 in binary, so bit 7 puts ink in column 0, and 0x55 shifts the next row by
    // one.
    Pattern checker({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
    EXPECT_TRUE(checker.isInk(0, 0));
    EXPECT_FALSE(checker.isInk(1, 0));
    EXPECT_FALSE(checker.isInk(0, 1));
    EXPECT_TRUE(checker.isInk(8, 8));
    EXPECT_TRUE(checker.isInk(-2, 0)) << "negative coordinates tile like positive ones";
    EXPECT_FALSE(checker.isInk(-1, 0));

    Pattern corner({0x80, 0, 0, 0, 0, 0, 0, 0x01});
    EXPECT_TRUE(corner.isInk(0, 0));
    EXPECT_TRUE(corner.isInk(7, 7));
    EXPECT_FALSE(corner.isInk(7, 0));
}

TEST(Pattern, SharedPatternsEqualityAndHash) {
    for (std::int64_t y = 0; y < 8; ++y)
        for (std::int64_t x = 0; x < 8; ++x) {
            EXPECT_TRUE(Pattern::black().isInk(x, y));
            EXPECT_FALSE(Pattern::white().isInk(x, y));
        }
    const std::uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Pattern(std::span<const std::uint8_t>(bytes)), Pattern::black());
    EXPECT_NE(Pattern::black(), Pattern::white());
    // Hash and equality must agree: the two blacks, built in different ways, collapse into one
    // entry.
    std::unordered_set<Pattern> set{Pattern::black(), Pattern(std::span<const std::uint8_t>(bytes)), Pattern::white()};
    EXPECT_EQ(set.size(), 2u);
}

TEST(PatternDeathTest, OtherThanEightBytesIsABrokenContract) {
    const std::uint8_t seven[7] = {};
    EXPECT_DEATH(Pattern(std::span<const std::uint8_t>(seven)), "exactly 8 bytes");
}
