#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "PrintRendering/PaperModels/WordSources.h"
#include "Quillop/Layers/KeyPath.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerTesting.h"
#include "Quillop/Throwaway/Shredder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace quillop;

namespace {

// Words that draw the top of a closed range, and its middle.
constexpr std::uint64_t top = ~std::uint64_t(0);
constexpr std::uint64_t middle = std::uint64_t(1) << 63;

// For each strip: the longest delay (0.15 s) and fall (1.5 s), a sway of 7 points (leftward for even strips,
// rightward for odd ones), a turn of 0.11, 1.7 swings, and the farthest drift (1.2).
std::vector<std::uint64_t> strips(int count) {
    std::vector<std::uint64_t> words;
    for (int j = 0; j < count; ++j)
        for (const std::uint64_t word : {top, top, middle, j % 2 == 0 ? test::tails : test::heads, middle, middle, top})
            words.push_back(word);
    return words;
}

class ShredderTest : public test::LayerTest {
protected:
    ShredderTest() { canvas->setFrame({0, 0, 600, 900}); }

    // A print 140 × 180 points hung at (100, 300), its picture at 2 pixels a point.
    void shred(double length, bool lead, std::shared_ptr<const RgbaPicture> cut, std::vector<std::uint64_t> words) {
        random = std::make_unique<test::ScriptedWords>(std::move(words));
        shredPaper(
            picture, cut, lead, canvas, 1, [this] { ++done; }, frame, length, 3, 220, 2, *random);
        shredAt = now();
    }
    double now() const { return toSeconds(clock.now().time_since_epoch()); }
    // Moves on to `t` seconds after the shred.
    void at(double t) { advance(t - (now() - shredAt)); }

    Layer& above() const { return *canvas->sublayers().at(0); }
    Layer& below() const { return *canvas->sublayers().at(1); }
    Layer& sheet() const { return *above().sublayers().at(0); }

    std::shared_ptr<Layer> canvas = Layer::make();
    CanvasRect frame{100, 300, 140, 180};
    std::shared_ptr<const RgbaPicture> picture = std::make_shared<const RgbaPicture>(280, 360);
    std::unique_ptr<test::ScriptedWords> random;
    double shredAt = 0;
    int done = 0;
};

// The feed takes 1 s for each 360 points, from 0.45 s to 1.6 s, after the sheet settles.
TEST_F(ShredderTest, TheFeedTakesItsTimeFromTheLength) {
    struct Case {
        double length;
        bool lead;
        double feed;
        double end;
    };
    for (const Case& c : {Case{100, false, 0.45, 0.71}, Case{162, true, 0.45, 0.61}, Case{360, false, 1, 1.26},
                          Case{360, true, 1, 1.16}, Case{1000, false, 1.6, 1.86}, Case{576, false, 1.6, 1.86}}) {
        SCOPED_TRACE(testing::Message() << c.length << " points, lead " << c.lead);
        const ShredTiming timing = shredTiming(c.length, c.lead);
        EXPECT_DOUBLE_EQ(timing.feed, c.feed);
        EXPECT_DOUBLE_EQ(timing.pause, c.lead ? 0.16 : 0.26);
        EXPECT_DOUBLE_EQ(timing.end, c.end);
    }
}

// Fourteen strips, K pixels apart: half the gap (rounded down) off each strip's left, the rest off its right;
// a picture too narrow for them all gives fewer.
TEST_F(ShredderTest, StripsAreCutGapPixelsApart) {
    const auto firstAndLast = [](int width, int gap) {
        const std::vector<StripColumns> columns = stripColumns(width, gap);
        return std::vector<StripColumns>{columns.front(), columns[1], columns.back()};
    };
    EXPECT_EQ(stripColumns(140, 1).size(), 14u);
    EXPECT_EQ(firstAndLast(140, 1), (std::vector<StripColumns>{{0, 9}, {10, 19}, {130, 139}}));
    EXPECT_EQ(firstAndLast(140, 4), (std::vector<StripColumns>{{2, 8}, {12, 18}, {132, 138}}));
    EXPECT_EQ(firstAndLast(444, 2), (std::vector<StripColumns>{{1, 30}, {32, 62}, {413, 443}}));
    EXPECT_EQ(stripColumns(21, 1),
              (std::vector<StripColumns>{{1, 2}, {4, 5}, {7, 8}, {10, 11}, {13, 14}, {16, 17}, {19, 20}}));
    EXPECT_TRUE(stripColumns(13, 1).empty());
    EXPECT_TRUE(stripColumns(0, 1).empty());
}

TEST_F(ShredderTest, KeyframePositionsHoldTheirEnd) {
    const KeyframeAnimation feed = keyframePosition({{0, {1, 2}}, {0.5, {1, 0}}, {2, {1, -8}}}, 2);
    EXPECT_EQ(feed.keyPath, KeyPath::position);
    EXPECT_EQ(feed.values, (std::vector<AnimationValue>{Vec2{1, 2}, Vec2{1, 0}, Vec2{1, -8}}));
    EXPECT_EQ(feed.keyTimes, (std::vector<double>{0, 0.25, 1}));
    EXPECT_EQ(feed.duration, 2);
    EXPECT_TRUE(feed.fillsForwards);
    EXPECT_FALSE(feed.removedOnCompletion);
}

// A print among others: the sheet settles by 3 points and goes into the mouth; its strips come out below at
// the same pace and fall away with the drawn sway, turn and fade; nothing rises.
TEST_F(ShredderTest, TheSheetGoesInAndTheStripsFallAway) {
    shred(180, false, picture, strips(14));
    EXPECT_EQ(random->used(), 98u) << "seven words a strip";
    ASSERT_EQ(canvas->sublayers().size(), 2u);
    EXPECT_EQ(above().frame(), (CanvasRect{0, 300, 600, 600}));
    EXPECT_EQ(below().frame(), (CanvasRect{0, 0, 600, 300}));
    EXPECT_TRUE(above().masksToBounds());
    EXPECT_TRUE(below().masksToBounds());
    EXPECT_FALSE(above().hasAnimation("rise"));
    ASSERT_EQ(sheet().sublayers().size(), 1u) << "no lead paper";
    EXPECT_EQ(sheet().frame(), (CanvasRect{100, 0, 140, 180}));
    EXPECT_EQ(sheet().shadowPath()->boundingRect(), QRectF(0, 3, 140, 174));
    const Layer& print = *sheet().sublayers()[0];
    EXPECT_EQ(print.frame(), (CanvasRect{0, 0, 140, 180}));
    EXPECT_EQ(print.contents().size(), QSize(280, 360));
    ASSERT_EQ(below().sublayers().size(), 14u);
    const Layer& first = *below().sublayers()[0];
    const Layer& second = *below().sublayers()[1];
    EXPECT_EQ(first.frame(), (CanvasRect{100, 300, 9.5, 180}));
    EXPECT_EQ(second.frame(), (CanvasRect{110, 300, 9.5, 180}));
    EXPECT_EQ(first.contents().size(), QSize(19, 360));
    EXPECT_TRUE(first.allowsEdgeAntialiasing());
    EXPECT_EQ(first.magnificationFilter(), LayerFilter::linear);

    // The feed: T = 0.5 + 0.26 s.
    const auto expectAt = [](const Layer& layer, Vec2 where) {
        const Vec2 shown = layer.presentation().position;
        EXPECT_NEAR(shown.x, where.x, 1e-6);
        EXPECT_NEAR(shown.y, where.y, 1e-6);
    };
    at(0.06);
    expectAt(sheet(), {170, 90});
    expectAt(first, {104.75, 390});
    at(0.16);
    expectAt(sheet(), {170, 87});
    at(0.26);
    expectAt(sheet(), {170, 87});
    expectAt(second, {114.75, 387});
    at(0.76);
    expectAt(sheet(), {170, -90});
    expectAt(first, {104.75, 210});
    at(0.91); // the end of the strips' delay
    expectAt(first, {104.75, 210});
    EXPECT_NEAR(std::get<double>(read(KeyPath::rotationZ, first.presentation())), 0, 1e-9);

    // Half way down: 0.85 of a half turn of the swing, 0.4 of the 264-point drop.
    at(0.91 + 0.75);
    const double angle = 1.7 * 0.5 * std::numbers::pi;
    expectAt(first, {104.75 - 7 * std::sin(angle), 210 - 0.4 * 264});
    expectAt(second, {114.75 + 7 * std::sin(angle), 210 - 0.4 * 264});
    EXPECT_NEAR(std::get<double>(read(KeyPath::rotationZ, first.presentation())), -0.11 * std::cos(angle), 1e-6);
    EXPECT_NEAR(std::get<double>(read(KeyPath::rotationZ, second.presentation())), 0.11 * std::cos(angle), 1e-6);
    EXPECT_EQ(first.presentation().opacity, 1);
    // The fade: from 0.55 of the fall to its end.
    at(0.91 + 0.825);
    EXPECT_NEAR(first.presentation().opacity, 1, 1e-6);
    at(0.91 + 0.825 + (2.41 - 1.735) / 2);
    EXPECT_NEAR(first.presentation().opacity, 0.5, 1e-6);
    EXPECT_EQ(done, 0);
    at(2.41 + 1.0 / 60);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(canvas->sublayers().empty());
}

// The only print goes with the strip's lead paper above it, which casts the shadow above the sheet; the stub
// left above the mouth rises out of sight, and the feed settles by 6 points.
TEST_F(ShredderTest, TheWholeStripGoesWithItsLead) {
    shred(162, true, picture, strips(14));
    ASSERT_TRUE(above().hasAnimation("rise"));
    EXPECT_EQ(sheet().frame(), (CanvasRect{100, 0, 140, 382}));
    EXPECT_EQ(sheet().shadowPath()->boundingRect(), QRectF(0, 3, 140, 379));
    ASSERT_EQ(sheet().sublayers().size(), 2u);
    const Layer& lead = *sheet().sublayers()[1];
    EXPECT_EQ(lead.frame(), (CanvasRect{0, 180, 140, 202}));
    EXPECT_EQ(lead.backgroundColor(), QColor(251, 250, 246));

    // T = 0.45 + 0.16 s; the rise holds still until T + 0.15, then speeds up to 610 points.
    at(0.16);
    EXPECT_NEAR(sheet().presentation().position.y, 185, 1e-6);
    at(0.61);
    EXPECT_NEAR(sheet().presentation().position.y, 191 - 162, 1e-6);
    EXPECT_NEAR(above().presentation().position.y, 600, 1e-6);
    at(0.76);
    EXPECT_NEAR(above().presentation().position.y, 600, 1e-6);
    at(1.2);
    EXPECT_EQ(above().presentation().position.y, 1210);
}

// The last strip ends 0.15 + 1.5 s after the longest feed, 3.51 s after the shred; the completion comes on the
// frame after, once.
TEST_F(ShredderTest, DoneComesOnceWhenTheLastStripHasFallen) {
    shred(1000, false, picture, strips(14));
    at(3.5);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(canvas->sublayers().empty());
    at(3.51 + 1.0 / 60);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(canvas->sublayers().empty());
    at(6);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

// A picture too narrow for any strip draws nothing at random; the sheet still goes in and `done` still comes.
TEST_F(ShredderTest, WithoutAnyStripTheFeedStillEnds) {
    shred(100, false, std::make_shared<const RgbaPicture>(7, 400), {});
    EXPECT_EQ(random->used(), 0u);
    EXPECT_TRUE(below().sublayers().empty());
    at(0.7);
    EXPECT_EQ(done, 0);
    at(0.71 + 1.0 / 60);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(canvas->sublayers().empty());
}

} // namespace
