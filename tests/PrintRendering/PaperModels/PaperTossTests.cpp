#include "PrintRendering/PaperModels/PaperToss.h"
#include "WordSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

using namespace quillop;
using quillop::test::heads;
using quillop::test::ScriptedWords;
using quillop::test::SeededWords;
using quillop::test::tails;
using Stage = PaperToss::Stage;
using Shot = PaperToss::Shot;

namespace quillop {
void PrintTo(PaperToss::Stage stage, std::ostream* os) {
    const char* names[] = {"flying", "fetching", "hopping", "sinking", "in"};
    *os << names[int(stage)];
}
} // namespace quillop

namespace {

constexpr std::uint64_t tossAllOnes = ~std::uint64_t(0);
// A closed draw of 260 … 420 that gives its bottom (the high word of the product is 0).
constexpr std::uint64_t tossLowest = 0x100;

// The stages a toss passes through, each once in order, until it is in (or a minute has passed).
std::vector<Stage> stages(PaperToss& toss) {
    std::vector<Stage> seen{toss.stage()};
    for (int frame = 0; frame < 3600 && toss.stage() != Stage::in; ++frame) {
        toss.advance(1.0 / 60);
        if (toss.stage() != seen.back()) seen.push_back(toss.stage());
    }
    return seen;
}

TEST(PaperTossTest, BinStandsOnTheFloorAndIsSizedByTheBall) {
    ScriptedWords words({tossLowest, 0});
    const PaperToss toss(20, {1000, 300}, {0, 50, 2000, 800}, words);
    EXPECT_EQ(toss.bin(), (PaperToss::Bin{740, 50, 78, 58, 74}));
    EXPECT_EQ(words.used(), 2u);
    EXPECT_EQ(toss.stage(), Stage::flying);
    EXPECT_EQ(toss.position(), (Vec2{1000, 300}));
    EXPECT_EQ(toss.velocity(), (Vec2{}));

    ScriptedWords right({tossLowest, tossAllOnes});
    EXPECT_EQ(PaperToss(20, {1000, 300}, {0, 50, 2000, 800}, right).bin().x, 1260);
}

TEST(PaperTossTest, BinGoesWhereThereIsRoom) {
    // Near the left edge only the place to the right remains; the random element is still drawn.
    ScriptedWords oneSide({tossAllOnes, 12345});
    EXPECT_EQ(PaperToss(20, {100, 300}, {0, 0, 800, 600}, oneSide).bin().x, 520);
    EXPECT_EQ(oneSide.used(), 2u);

    // With no room on either side the bin goes to the far side of the middle, clamped inside.
    ScriptedWords none({tossLowest});
    EXPECT_EQ(PaperToss(20, {200, 300}, {0, 0, 500, 600}, none).bin().x, 449);
    EXPECT_EQ(none.used(), 1u);
    ScriptedWords noneRight({tossLowest});
    EXPECT_EQ(PaperToss(20, {300, 300}, {0, 0, 500, 600}, noneRight).bin().x, 51);
}

TEST(PaperTossTest, DragKeepsTheBallInsideAndReleaseIsCappedAtMaxSpeed) {
    ScriptedWords words({tossLowest, 0});
    PaperToss toss(20, {1000, 300}, {0, 50, 2000, 800}, words);
    toss.drag({-5, 5000});
    EXPECT_EQ(toss.position(), (Vec2{20, 830}));
    toss.drag({700, 0});
    EXPECT_EQ(toss.position(), (Vec2{700, 70}));

    toss.release({3000, 4000}); // 5000: cut to 4000 along the same direction
    EXPECT_NEAR(toss.velocity().x, 2400, 1e-9);
    EXPECT_NEAR(toss.velocity().y, 3200, 1e-9);
    EXPECT_NEAR(toss.spin(), -0.4 * 2400 / 20, 1e-9);
    toss.release({-100, 50});
    EXPECT_EQ(toss.velocity(), (Vec2{-100, 50}));
    EXPECT_EQ(toss.stage(), Stage::flying);
}

TEST(PaperTossTest, RandomShotIsMostlyClean) {
    struct Case {
        std::uint64_t word;
        Shot shot;
    };
    const std::uint64_t unit = std::uint64_t(1) << 53;
    for (const Case& c : {Case{0, Shot::swish}, Case{unit * 59 / 100, Shot::swish}, Case{unit * 61 / 100, Shot::rim},
                          Case{unit * 87 / 100, Shot::rim}, Case{unit * 89 / 100, Shot::miss}}) {
        ScriptedWords words({c.word});
        EXPECT_EQ(PaperToss::randomShot(words), c.shot) << c.word;
    }
}

TEST(PaperTossTest, AimedShotsFollowTheirCourse) {
    struct Case {
        Shot shot;
        std::vector<std::uint64_t> words; // side, then the draws of the shot
        std::vector<Stage> stages;
    };
    const std::vector<Case> cases = {
        {Shot::swish, {heads, tossLowest}, {Stage::flying, Stage::sinking, Stage::in}},
        {Shot::swish, {tails, tossAllOnes}, {Stage::flying, Stage::sinking, Stage::in}},
        // Beside the bin on the side it came from: the ball clips the rim and drops in.
        {Shot::miss, {heads, tossLowest, tossLowest}, {Stage::flying, Stage::sinking, Stage::in}},
        // Beyond the bin: it comes to rest on the floor and the bin fetches it.
        {Shot::miss,
         {tails, tossLowest, tossLowest},
         {Stage::flying, Stage::fetching, Stage::hopping, Stage::sinking, Stage::in}},
        // Onto either edge of the opening: these bounce out, come to rest and are fetched.
        {Shot::rim, {heads, tossLowest}, {Stage::flying, Stage::fetching, Stage::hopping, Stage::sinking, Stage::in}},
        {Shot::rim, {tails, tossAllOnes}, {Stage::flying, Stage::fetching, Stage::hopping, Stage::sinking, Stage::in}},
        {Shot::miss,
         {tails, tossAllOnes, tossAllOnes},
         {Stage::flying, Stage::fetching, Stage::hopping, Stage::sinking, Stage::in}},
    };
    for (const Case& c : cases) {
        ScriptedWords place({tossLowest, 0});
        PaperToss toss(20, {1000, 400}, {0, 50, 2000, 900}, place);
        ScriptedWords words(c.words);
        toss.release(toss.aim(c.shot, words));
        EXPECT_EQ(words.used(), c.words.size());
        EXPECT_EQ(stages(toss), c.stages) << int(c.shot) << " from word " << c.words[0];
        EXPECT_LT(toss.time(), 15);
        EXPECT_NEAR(toss.position().x, toss.bin().x, toss.bin().bottom / 2);
        EXPECT_EQ(toss.position().y, toss.bin().floor + 3 + 0.9 * 20);
    }
}

TEST(PaperTossTest, ShotFromBelowTheRimStillRisesAboveIt) {
    // A low canvas: the apex is limited by the top, then raised to 1 point above the higher end.
    ScriptedWords place({tossLowest, 0});
    PaperToss toss(20, {700, 40}, {0, 0, 1400, 100}, place);
    ScriptedWords words({heads, tossAllOnes});
    const Vec2 v = toss.aim(Shot::swish, words);
    const double rimTarget = toss.bin().floor + toss.bin().height + 1.2 * 20;
    const double apex = toss.position().y + v.y * v.y / (2 * PaperToss::gravity);
    EXPECT_NEAR(apex, rimTarget + 1, 1e-9);
}

TEST(PaperTossTest, SlowBounceStopsAndTheBallAtRestIsFetched) {
    ScriptedWords place({tossLowest, 0});
    PaperToss toss(20, {1000, 400}, {0, 50, 2000, 900}, place);
    toss.drag({1000, 70.02}); // just above the floor
    toss.release({200, 0});
    toss.advance(1.0 / 240);
    // Landing at 8 points a second: 0.45 of that is under 60, so there is no bounce.
    EXPECT_EQ(toss.position().y, 70);
    EXPECT_EQ(toss.velocity().y, 0);
    EXPECT_NEAR(toss.velocity().x, 200 * 0.85 * (1 - 2.5 / 240), 1e-9);
    EXPECT_EQ(toss.stage(), Stage::flying);
    const std::vector<Stage> seen = stages(toss);
    EXPECT_EQ(seen, (std::vector<Stage>{Stage::flying, Stage::fetching, Stage::hopping, Stage::sinking, Stage::in}));
}

TEST(PaperTossTest, SlowLandingOnTheBinsBottomEndsTheToss) {
    ScriptedWords place({tossLowest, 0});
    PaperToss toss(20, {1000, 400}, {0, 50, 2000, 900}, place);
    const PaperToss::Bin bin = toss.bin();
    toss.drag({bin.x, bin.floor + 3 + 18 + 1});
    toss.release({0, 0});
    toss.advance(1.0 / 240);
    EXPECT_EQ(toss.stage(), Stage::sinking);
    toss.advance(0.1);
    EXPECT_EQ(toss.stage(), Stage::in);
    EXPECT_EQ(toss.velocity(), (Vec2{}));
    EXPECT_EQ(toss.spin(), 0);
    const double time = toss.time();
    toss.advance(0.1);
    EXPECT_EQ(toss.time(), time);
}

TEST(PaperTossTest, BallThatNeverGetsInCountsAsInAfterFifteenSeconds) {
    // A canvas lower than the ball: the floor and the top fight over it, so it can never rise into the bin,
    // and the bin fetches it again and again.
    ScriptedWords place({tossLowest, 0});
    PaperToss toss(20, {1000, 10}, {0, 0, 2000, 20}, place);
    toss.release({300, 0});
    const std::vector<Stage> seen = stages(toss);
    EXPECT_EQ(seen.back(), Stage::in);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), Stage::sinking), 0);
    EXPECT_GT(std::count(seen.begin(), seen.end(), Stage::hopping), 1);
    EXPECT_GT(toss.time(), 15);
    EXPECT_LT(toss.time(), 15 + 1.0 / 60);
}

TEST(PaperTossTest, EveryRandomTossEnds) {
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        SeededWords words(seed);
        PaperToss toss(14 + double(seed % 20), {300 + double(seed % 900), 300}, {0, 40, 1440, 860}, words);
        toss.release(toss.aim(PaperToss::randomShot(words), words));
        stages(toss);
        ASSERT_EQ(toss.stage(), Stage::in) << seed;
        ASSERT_LE(toss.time(), 15 + 1.0 / 240 + 1e-9) << seed;
    }
}

} // namespace
