/*
 * Checks the picture of a print being crumpled into a paper ball, and the threads that share out
 * its rows. PaperBall::make fixes the geometry (radius, canvas, facet grid) from a picture, a seed
 * and a scale; image then draws any progress from 0, the flat sheet, to 1, the finished ball. The
 * tests compare this with hand-computed sizes, a brute-force facet search and pinned digests.
 * Drawing straight into a reused buffer with render has to give the same pixels as image.
 */
#include "PrintRendering/PaperModels/PaperBall.h"
#include "PrintRendering/PaperModels/RowWorkers.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

using namespace quillop;
using quillop::test::digest;
using quillop::test::printLikePicture;

namespace {

// The pinned digests below hold for this seed only.
constexpr std::uint64_t ballSeed = 0xBA11;

// Full alpha lets pixels be compared exactly, without loss from transparency. The red byte counts
// pixels modulo 251, so neighbours differ and a picture shifted by one pixel is noticed.
RgbaPicture opaque(int width, int height) {
    RgbaPicture picture = printLikePicture(width, height);
    for (std::size_t i = 0; i < picture.pixels().size(); i += 4) {
        picture.pixels()[i] = std::uint8_t((i / 4) % 251);
        picture.pixels()[i + 3] = 255;
    }
    return picture;
}

TEST(PaperBallTest, RadiusIsAFifthOfTheRootOfTheAreaWithin24To60Points) {
    struct Case {
        int width;
        int height;
        double perPoint;
        double radius;
    };
    // Sizes are turned into points, the radius is clamped there and then scaled back to pixels.
    // For 600 × 600 at 2 pixels a point: 300 points, a fifth is 60, times 2 is 120. For 2000 × 900
    // a fifth of the root is about 268, cut to 60.
    const Case cases[] = {
        {100, 100, 2, 48},   // 50 pt square: the minimum of 24 pt
        {238, 238, 2, 48},   // 119 pt square: still the minimum
        {238, 238, 1, 47.6}, // 238 pt square
        {600, 600, 2, 120},  // 300 pt square: the maximum of 60 pt
        {2000, 900, 1, 60},
    };
    for (const Case& c : cases) {
        // The result of make is dereferenced unchecked, so every case has to be one it accepts.
        const PaperBall ball = *PaperBall::make(opaque(c.width, c.height), ballSeed, c.perPoint);
        EXPECT_NEAR(ball.radius(), c.radius, 1e-9) << c.width << " × " << c.height;
    }
}

TEST(PaperBallTest, NarrowPicturesAreCentredInACanvasRoomyEnoughForTheBall) {
    // 40 × 300 at one pixel a point: radius 24, so the canvas is ceil(62.4) = 63 wide.
    const PaperBall ball = *PaperBall::make(opaque(40, 300), ballSeed, 1);
    // The canvas is 2.6 radii wide where the picture is narrower. The sheet then starts at (63 −
    // 40) / 2 = 11, rounded down.
    EXPECT_EQ(ball.width(), 63);
    EXPECT_EQ(ball.height(), 300);
    EXPECT_EQ(ball.sheet(), (PixelRect{11, 0, 40, 300}));
    EXPECT_EQ(ball.spacing(), 0.85 * 24);
    // At 20.4 pixels a cell, 5 columns span 102 and 16 rows 326.4, more than the canvas's 63 ×
    // 300.
    EXPECT_EQ(ball.columns(), 5);
    EXPECT_EQ(ball.rows(), 16);
    EXPECT_EQ(ball.points().size(), 5u * 16u);
    for (double tone : ball.tones()) {
        EXPECT_GT(tone, 0);
        EXPECT_LT(tone, 1.1);
    }
    for (double turn : ball.turns()) EXPECT_LE(std::abs(turn), M_PI);
}

TEST(PaperBallTest, AtProgressZeroTheImageIsThePictureCentredInTheCanvas) {
    // The widths leave an odd margin of 23 pixels in all, an even one of 22 and none, so rounding
    // in the centring is covered.
    for (const auto& [w, h] : {std::pair{40, 300}, std::pair{41, 70}, std::pair{300, 120}}) {
        const RgbaPicture picture = opaque(w, h);
        const PaperBall ball = *PaperBall::make(picture, ballSeed, 1);
        const RgbaPicture image = ball.image(0);
        const PixelRect s = ball.sheet();
        for (int y = 0; y < ball.height(); ++y)
            for (int x = 0; x < ball.width(); ++x) {
                const std::uint8_t* got = image.pixels().data() + image.offset(x, y);
                if (x >= s.x && x < s.x + w && y >= s.y && y < s.y + h)
                    ASSERT_EQ(std::memcmp(got, picture.pixels().data() + picture.offset(x - s.x, y - s.y), 4), 0)
                        << w << " × " << h << " at " << x << ", " << y;
                else
                    ASSERT_EQ(got[3], 0) << w << " × " << h << " at " << x << ", " << y;
            }
    }
    // Half-transparent pixels lose at most the last level to the round trip through their plain colour.
    const RgbaPicture picture = printLikePicture(50, 60);
    const RgbaPicture image = PaperBall::make(picture, ballSeed, 1)->image(0);
    const PaperBall ball = *PaperBall::make(picture, ballSeed, 1);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 50; ++x)
            for (int b = 0; b < 4; ++b) {
                const int want = picture.pixels()[picture.offset(x, y) + b];
                const int got = image.pixels()[image.offset(x + ball.sheet().x, y + ball.sheet().y) + b];
                ASSERT_LE(std::abs(want - got), 1);
            }
}

TEST(PaperBallTest, BlankPaperAppearsOnlyOnceTheCrumplingIsUnderWay) {
    // A picture with nothing on it: only the blank paper fill can show.
    const PaperBall ball = *PaperBall::make(RgbaPicture(120, 160), ballSeed, 1);
    const auto shown = [&](double k) {
        const RgbaPicture image = ball.image(k);
        int count = 0;
        for (std::size_t i = 3; i < image.pixels().size(); i += 4) count += image.pixels()[i] != 0;
        return count;
    };
    // The two progress values lie just either side of the moment blank paper starts to show, so a
    // small change to the easing or the threshold fails here.
    EXPECT_EQ(shown(0), 0);
    EXPECT_EQ(shown(0.19), 0);   // e ≈ 0.097
    EXPECT_GT(shown(0.2), 1000); // e ≈ 0.104
    const RgbaPicture done = ball.image(1);
    // At the end a pixel is either fully opaque or absent; there is no soft edge.
    for (std::size_t i = 3; i < done.pixels().size(); i += 4)
        if (done.pixels()[i] != 0) {
            ASSERT_EQ(done.pixels()[i], 255);
        }
}

TEST(PaperBallTest, FinishedBallLiesInsideALumpyCircle) {
    const PaperBall ball = *PaperBall::make(printLikePicture(200, 500), ballSeed, 1);
    const RgbaPicture image = ball.image(1);
    const Vec2 c{ball.sheet().x + 100.0, ball.sheet().y + 250.0};
    int inside = 0;
    for (int y = 0; y < ball.height(); ++y)
        for (int x = 0; x < ball.width(); ++x) {
            // Measured from the pixel's centre. With radius 60, everything within 51.6 must be
            // paper and nothing may reach 68.4; between the two the lumps decide.
            const double r = length(Vec2{x + 0.5, y + 0.5} - c);
            const bool shown = image.pixels()[image.offset(x, y) + 3] != 0;
            if (shown) {
                ASSERT_LT(r, 1.14 * ball.radius() + 1e-6);
            }
            if (r < 0.86 * ball.radius()) {
                ASSERT_TRUE(shown);
            }
            inside += shown;
        }
    // More than the area of the inner circle, so the outline has to bulge beyond it somewhere.
    EXPECT_GT(inside, int(0.86 * 0.86 * M_PI * ball.radius() * ball.radius()));
}

TEST(PaperBallTest, NearestFacetIsFoundAmongTheNineCellsAround) {
    const PaperBall ball = *PaperBall::make(printLikePicture(160, 240), ballSeed, 1);
    int creases = 0;
    for (double y = 0.5; y < ball.height(); y += 3.7)
        for (double x = 0.5; x < ball.width(); x += 2.9) {
            const PaperBall::Nearest nearest = ball.nearestFacet({x, y});
            // Searches every facet as the reference. The strict comparison keeps the lowest index
            // on a tie, and the distance is compared exactly, so nearestFacet has to compute it
            // with the same arithmetic.
            double best = INFINITY;
            std::size_t bestIndex = 0;
            for (std::size_t f = 0; f < ball.points().size(); ++f) {
                const double d = length(Vec2{x, y} - ball.points()[f]);
                if (d < best) {
                    best = d;
                    bestIndex = f;
                }
            }
            ASSERT_EQ(std::size_t(nearest.facet), bestIndex);
            ASSERT_EQ(nearest.d1, best);
            ASSERT_GE(nearest.d2, nearest.d1);
            creases += nearest.d2 - nearest.d1 < 1.2;
        }
    EXPECT_GT(creases, 0);
    // Half way between two neighbouring centres lies a crease.
    const Vec2 middle = (ball.points()[0] + ball.points()[1]) / 2;
    const PaperBall::Nearest nearest = ball.nearestFacet(middle);
    // A third facet may be nearer to the midpoint than either of the two; the check then does not
    // apply.
    if (nearest.facet <= 1) {
        EXPECT_LT(nearest.d2 - nearest.d1, 1e-9);
    }
}

TEST(PaperBallTest, FinishedBallPictureIsSquareEvenForALongThinPrint) {
    const PaperBall ball = *PaperBall::make(printLikePicture(40, 1000), ballSeed, 1);
    const RgbaPicture square = ball.finalImage();
    // Radius 40: the canvas is ceil(104) wide and the square 104 on a side.
    EXPECT_EQ(ball.width(), 104);
    EXPECT_EQ(square.width(), 104);
    EXPECT_EQ(square.height(), 104);
    // The square is cut from the middle of the finished frame: its first row is (1000 − 104) / 2 =
    // 448, and it spans the full canvas width.
    const RgbaPicture full = ball.image(1);
    for (int y = 0; y < 104; ++y)
        ASSERT_EQ(std::memcmp(square.pixels().data() + square.offset(0, y),
                              full.pixels().data() + full.offset(0, (1000 - 104) / 2 + y), 104 * 4),
                  0);
}

TEST(PaperBallTest, RefusesEmptyPicturesAndUnusableScales) {
    EXPECT_FALSE(PaperBall::make(RgbaPicture(0, 5), ballSeed, 1));
    EXPECT_FALSE(PaperBall::make(RgbaPicture(5, 0), ballSeed, 1));
    EXPECT_FALSE(PaperBall::make(opaque(5, 5), ballSeed, 0));
    EXPECT_FALSE(PaperBall::make(opaque(5, 5), ballSeed, -1));
    // NaN compares false with everything, so a test for zero or less would not catch it.
    EXPECT_FALSE(PaperBall::make(opaque(5, 5), ballSeed, std::nan("")));
    EXPECT_FALSE(PaperBall::make(opaque(5, 5), ballSeed, 1e9));             // a canvas far past the bound
    // Even the maximum of 60 points is only 0.006 pixels at this scale.
    EXPECT_FALSE(PaperBall::make(RgbaPicture(2000, 2000), ballSeed, 1e-4)); // facets far smaller than a pixel
    // Nine million pixels are refused here, while the eight million of the next case are accepted.
    EXPECT_FALSE(PaperBall::make(RgbaPicture(3000, 3000), ballSeed, 1));    // a canvas above the bound
    EXPECT_TRUE(PaperBall::make(RgbaPicture(2000, 4000), ballSeed, 2));
}

TEST(PaperBallTest, FramesAtFixedProgressAreFixedBySeed) {
    struct Checkpoint {
        double progress;
        std::uint64_t digest;
    };
    // Any change to the drawing, to the seed or to printLikePicture alters these digests. A
    // failure prints the new value in hexadecimal.
    const Checkpoint checkpoints[] = {{0, 0x9b454a0b7b0ead8b},
                                      {0.25, 0x4ff76909d4e652e1},
                                      {0.5, 0x9725eea10fb7c04c},
                                      {0.75, 0x990e8799843a4f0e},
                                      {1, 0xb35962bd633649fb}};
    const PaperBall ball = *PaperBall::make(printLikePicture(150, 210), ballSeed, 1.5);
    const PaperBall other = *PaperBall::make(printLikePicture(150, 210), ballSeed + 1, 1.5);
    for (const Checkpoint& c : checkpoints) {
        const RgbaPicture image = ball.image(c.progress);
        // At progress 0 both balls show the flat picture, so the seed makes no difference yet.
        if (c.progress > 0) {
            EXPECT_NE(image, other.image(c.progress));
        }
        EXPECT_EQ(digest(image), c.digest) << c.progress << " = 0x" << std::hex << digest(image);
    }
    EXPECT_EQ(digest(ball.finalImage()), 0xdd8efcab8d2b24ffu) << "final = 0x" << std::hex << digest(ball.finalImage());
    EXPECT_EQ(ball.image(-3), ball.image(0));
    EXPECT_EQ(ball.image(7), ball.image(1));
}

// An animation's frames: only the part the outline reaches, drawn into a reused buffer (every pixel of the
// area written over what was there) by kept threads, in either byte order, are the pixels of `image`.
TEST(PaperBallTest, FramesDrawnIntoAReusedBufferAreTheImages) {
    const PaperBall ball = *PaperBall::make(printLikePicture(150, 210), ballSeed, 1.5);
    RowWorkers workers(2);
    // A filler value, so that a pixel render fails to write shows up as a mismatch.
    std::vector<std::uint8_t> buffer(std::size_t(ball.width()) * std::size_t(ball.height()) * 4, 0xA5);
    const std::size_t stride = std::size_t(ball.width()) * 4;
    PixelRect previous{0, 0, ball.width(), ball.height()};
    for (const double progress : {0.0, 0.3, 0.5, 0.8, 1.0}) {
        SCOPED_TRACE(progress);
        const PixelRect area = ball.reach(progress);
        EXPECT_GT(area.width, 0);
        // From frame to frame the right edge may move out by one pixel at most.
        EXPECT_LE(area.x + area.width, previous.x + previous.width + 1);
        const RgbaPicture image = ball.image(progress);
        // Nothing outside the area.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (x < area.x || x >= area.x + area.width || y < area.y || y >= area.y + area.height)
                    ASSERT_EQ(image.pixels()[image.offset(x, y) + 3], 0) << x << ", " << y;
        for (const bool bgra : {false, true}) {
            // The pointer is to the area's first pixel, but the stride is that of the whole
            // canvas. The buffer has the size of the image, so the image's offsets serve for both.
            // The second pass overwrites the first in the other byte order, which swaps bytes 0
            // and 2.
            ball.render(progress, area, buffer.data() + image.offset(area.x, area.y), stride, bgra, &workers);
            for (int y = area.y; y < area.y + area.height; ++y)
                for (int x = area.x; x < area.x + area.width; ++x) {
                    const std::uint8_t* want = image.pixels().data() + image.offset(x, y);
                    const std::uint8_t* got = buffer.data() + image.offset(x, y);
                    ASSERT_EQ(got[bgra ? 2 : 0], want[0]) << x << ", " << y;
                    ASSERT_EQ(got[1], want[1]) << x << ", " << y;
                    ASSERT_EQ(got[bgra ? 0 : 2], want[2]) << x << ", " << y;
                    ASSERT_EQ(got[3], want[3]) << x << ", " << y;
                }
        }
        previous = area;
    }
}

// The kept threads visit every row once, run after run, whatever the size of the run.
TEST(RowWorkersTest, EveryRowOnceInEveryRun) {
    // With no helpers the calling thread has to do all the rows itself.
    for (const int helpers : {0, 1, 3}) {
        RowWorkers workers(helpers);
        EXPECT_EQ(workers.helpers(), helpers);
        for (const auto& [top, bottom] : {std::pair{0, 0}, std::pair{3, 9}, std::pair{0, 1000}, std::pair{17, 230}}) {
            for (int run = 0; run < 20; ++run) {
                // Atomic because several threads may count at once. The extra element stands for
                // the row at bottom, which is past the end and must stay at 0; it also gives the
                // empty range something to check.
                std::vector<std::atomic<int>> visits(std::size_t(bottom + 1));
                workers.run(top, bottom, [&](int first, int end) {
                    for (int row = first; row < end; ++row) ++visits[std::size_t(row)];
                });
                // Reading the counts here relies on run returning only after every row is done.
                for (int row = 0; row <= bottom; ++row)
                    ASSERT_EQ(visits[std::size_t(row)].load(), row >= top && row < bottom ? 1 : 0)
                        << helpers << " helpers, rows " << top << "…" << bottom << ", row " << row;
            }
        }
    }
}

} // namespace
