#include "PrintRendering/PaperModels/PaperPlanePilot.h"
#include "WordSources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace quillop;
using quillop::test::heads;
using quillop::test::ScriptedWords;
using quillop::test::SeededWords;
using quillop::test::tails;
using Pilot = PaperPlane::Pilot;
using Nose = PaperPlane::Nose;

namespace {

constexpr std::uint64_t pilotAllOnes = ~std::uint64_t(0);
constexpr std::uint64_t pilotLowest = 0x100; // a closed draw at the bottom of its range
constexpr std::uint64_t kindSBend = std::uint64_t(2) << 62;

const CanvasRect screen{0, 0, 1440, 900};

PaperPlane plane(double width, double height) {
    return PaperPlane(width, height, Nose::down);
}

TEST(PilotTest, UnitFollowsTheCanvasHeight) {
    struct Case {
        double height;
        double unit;
    };
    for (const Case& c : {Case{400, 60}, Case{500, 60}, Case{1000, 120}, Case{2000, 140}}) {
        SeededWords words(1);
        const Pilot pilot(plane(200, 300), {500, 300}, {500, 300}, {0, 0, 3000, c.height}, words);
        EXPECT_DOUBLE_EQ(pilot.speed(), 5.5 * c.unit) << c.height;
    }
}

TEST(PilotTest, PlanIsDrawnInItsFixedOrder) {
    // Nose left (no coin): tilt, a short straight, a loop, then one S-bend.
    ScriptedWords words({pilotAllOnes, pilotLowest, 0, pilotLowest, pilotAllOnes, 0, kindSBend, heads, pilotAllOnes, pilotLowest});
    const PaperPlane wide(500, 300, Nose::left);
    const Pilot pilot(wide, {700, 450}, {700, 450}, screen, words);
    EXPECT_EQ(words.used(), 10u);
    EXPECT_EQ(pilot.tilt(), 0.35);
    const double unit = 0.12 * 900;
    const std::vector<Pilot::Turn> expected{Pilot::Straight{0.4 * unit}, Pilot::Round{2 * M_PI - 0.2, 1.2 * unit},
                                            Pilot::Round{2 * M_PI / 3, 0.8 * unit},
                                            Pilot::Round{-2 * M_PI / 3, 0.8 * unit}};
    EXPECT_EQ(pilot.turns(), expected);
    EXPECT_EQ(pilot.stage(), Pilot::Stage{Pilot::Held{}});
    EXPECT_EQ(pilot.moment(), (Pilot::Moment{{700, 450}, M_PI, 0, 1}));

    // Nose down: a coin picks the side (tails: clockwise); a half turn, then two more manoeuvres.
    ScriptedWords more({pilotLowest, tails, pilotAllOnes, pilotAllOnes, pilotLowest, pilotAllOnes, pilotAllOnes, std::uint64_t(1) << 62, tails,
                        pilotAllOnes, pilotLowest, std::uint64_t(3) << 62, pilotLowest});
    const Pilot down(plane(200, 300), {700, 450}, {700, 450}, screen, more);
    EXPECT_EQ(more.used(), 13u);
    EXPECT_EQ(down.tilt(), 0.1);
    const std::vector<Pilot::Turn> expectedDown{Pilot::Straight{0.9 * unit}, Pilot::Round{-1 * 0.5 * M_PI, 1.6 * unit},
                                                Pilot::Round{-1 * 1.3 * M_PI, 1.0 * unit}, Pilot::Straight{0.6 * unit}};
    EXPECT_EQ(down.turns(), expectedDown);
}

TEST(PilotTest, ZeroFrameTimeOnlyNotesThePointerAndATenthIsTwentyFourSteps) {
    SeededWords words(5);
    Pilot pilot(plane(200, 300), {700, 450}, {700, 450}, screen, words);
    const Pilot before = pilot;
    pilot.advance(Vec2{10, 10}, 0);
    EXPECT_EQ(pilot.mouse(), (Vec2{10, 10}));
    EXPECT_EQ(pilot.time(), 0);
    EXPECT_EQ(pilot.moment(), before.moment());
    pilot.advance(Vec2{1440, 10}, 0); // the maximum edges are outside
    EXPECT_FALSE(pilot.mouse());

    double time = 0;
    for (int i = 0; i < 24; ++i) time += 1.0 / 240;
    pilot.advance(std::nullopt, 0.1);
    EXPECT_EQ(pilot.time(), time);
}

TEST(PilotTest, DuringTheThrowThePlaneOnlyDrawsBackAlongItsNose) {
    SeededWords words(5);
    Pilot pilot(plane(200, 300), {700, 450}, {700, 450}, screen, words);
    for (int frame = 0; frame < 23; ++frame) {
        pilot.advance(Vec2{0, 0}, 1.0 / 60);
        ASSERT_EQ(pilot.stage(), Pilot::Stage{Pilot::Held{}});
        const Vec2 back = pilot.moment().position - Vec2{700, 450};
        ASSERT_NEAR(back.x, 0, 1e-9);
        ASSERT_GE(back.y, 0); // the nose points down, so the plane moves up
        ASSERT_LE(back.y, 14);
        ASSERT_EQ(pilot.moment().heading, -M_PI / 2);
    }
    // The 24th frame ends at 0.4 s give or take the rounding of 96 steps; the next one is in flight.
    pilot.advance(std::nullopt, 1.0 / 60);
    pilot.advance(std::nullopt, 1.0 / 60);
    EXPECT_EQ(pilot.stage(), Pilot::Stage{Pilot::Flying{0}});
}

TEST(PilotTest, PlaneShrinksToAtMost150PointsLong) {
    for (const auto& [height, scale] : {std::pair{300.0, 0.5}, std::pair{100.0, 1.0}}) {
        SeededWords words(9);
        Pilot pilot(plane(100, height), {700, 450}, {700, 450}, {0, 0, 3000, 2000}, words);
        EXPECT_NEAR(pilot.shrunk(), scale, 0.01);
        pilot.advance(std::nullopt, 0.1);
        while (pilot.time() < 1.0) pilot.advance(std::nullopt, 1.0 / 240);
        EXPECT_EQ(pilot.moment().scale, pilot.shrunk());
    }
}

TEST(PilotTest, PointerFarFromTheThrowIsFollowedOnceForFiveSeconds) {
    SeededWords words(21);
    Pilot pilot(plane(200, 300), {700, 450}, {700, 450}, {0, 0, 1440, 900}, words);
    // Within half the height of the throw point: nothing.
    for (int frame = 0; frame < 60; ++frame) pilot.advance(Vec2{700, 10}, 1.0 / 60);
    EXPECT_FALSE(pilot.followed());
    // Beyond it: the plane follows from that step on.
    pilot.advance(Vec2{700, 0}, 1.0 / 60);
    ASSERT_TRUE(std::holds_alternative<Pilot::Following>(pilot.stage()));
    const double since = std::get<Pilot::Following>(pilot.stage()).since;
    EXPECT_GT(since, 1.0);
    while (std::holds_alternative<Pilot::Following>(pilot.stage())) pilot.advance(Vec2{100, 100}, 1.0 / 60);
    EXPECT_EQ(pilot.stage(), Pilot::Stage{Pilot::Leaving{}});
    EXPECT_NEAR(pilot.time() - since, Pilot::followTime, 1.0 / 60);
    // Once over, moving the pointer away again does nothing.
    for (int frame = 0; frame < 30 && !pilot.isGone(); ++frame) {
        pilot.advance(Vec2{1400, 880}, 1.0 / 60);
        EXPECT_EQ(pilot.stage(), Pilot::Stage{Pilot::Leaving{}});
    }
}

TEST(PilotTest, PointerOutsideTheCanvasCountsAsNone) {
    SeededWords words(21);
    Pilot pilot(plane(200, 300), {700, 450}, {700, 450}, screen, words);
    for (int frame = 0; frame < 600 && !pilot.isGone(); ++frame) pilot.advance(Vec2{-500, -500}, 1.0 / 60);
    EXPECT_FALSE(pilot.followed());
}

// Runs a flight to its end in display frames; the pointer, if any, comes from the frame number.
template <class Pointer> int fly(Pilot& pilot, Pointer pointer, int frames = 60 * 40) {
    int frame = 0;
    for (; frame < frames && !pilot.isGone(); ++frame) pilot.advance(pointer(frame), 1.0 / 60);
    return frame;
}

TEST(PilotTest, CheckpointsAtAFixedSeed) {
    struct Checkpoint {
        int frame;
        double x;
        double y;
        double heading;
    };
    const Checkpoint checkpoints[] = {
        {30, 720, 495.83995627572034, -1.5707963267948966},
        {60, 538.54902735743485, 438.1645690834319, -4.4174531184759678},
        {120, 519.49960911343237, 370.63060069125771, -10.089102571714788},
        {240, -87.935284939944026, 185.5506076806715, -15.812285677502731},
    };
    SeededWords words(2024);
    Pilot pilot(plane(384, 600), {720, 500}, {720, 500}, screen, words);
    int frame = 0;
    for (const Checkpoint& c : checkpoints) {
        for (; frame < c.frame; ++frame) pilot.advance(std::nullopt, 1.0 / 60);
        const Pilot::Moment m = pilot.moment();
        EXPECT_NEAR(m.position.x, c.x, 1e-9) << c.frame;
        EXPECT_NEAR(m.position.y, c.y, 1e-9) << c.frame;
        EXPECT_NEAR(m.heading, c.heading, 1e-12) << c.frame;
    }
    EXPECT_EQ(pilot.stage(), Pilot::Stage{Pilot::Leaving{}});
}

TEST(PilotTest, FlightHeldUpByTheEdgesLeavesAfterThirtySeconds) {
    // Every point of this canvas lies within the edge margins, so the plane hardly gets on with its plan.
    SeededWords words(77);
    const CanvasRect small{0, 0, 160, 120};
    Pilot pilot(plane(200, 300), {80, 60}, {80, 60}, small, words);
    while (pilot.time() < 29.9) pilot.advance(std::nullopt, 0.1);
    EXPECT_TRUE(std::holds_alternative<Pilot::Flying>(pilot.stage()));
    EXPECT_FALSE(pilot.isGone());
    pilot.advance(std::nullopt, 0.1);
    pilot.advance(std::nullopt, 0.1);
    EXPECT_EQ(pilot.stage(), Pilot::Stage{Pilot::Leaving{}});
    EXPECT_TRUE(pilot.isGone());
    EXPECT_GT(pilot.time(), Pilot::longestFlight);
    EXPECT_LE(pilot.time(), Pilot::longestFlight + 1.0 / 240 + 1e-9);
    const double time = pilot.time();
    pilot.advance(std::nullopt, 0.1);
    EXPECT_EQ(pilot.time(), time);
}

TEST(PilotTest, LeavesTowardsTheSideItIsHeadingFor) {
    // Step by step: `leave` sees the heading and position from before the step that ends the plan.
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        SeededWords words(seed);
        Pilot pilot(plane(200, 300), {720, 450}, {720, 450}, screen, words);
        Pilot::Moment before = pilot.moment();
        while (!std::holds_alternative<Pilot::Leaving>(pilot.stage()) && pilot.time() < 40) {
            before = pilot.moment();
            pilot.advance(std::nullopt, 1.0 / 240);
        }
        ASSERT_TRUE(std::holds_alternative<Pilot::Leaving>(pilot.stage()));
        const double c = std::cos(before.heading);
        const bool right = std::abs(c) > 0.3 ? c > 0 : before.position.x > 720;
        EXPECT_EQ(pilot.leaving(), right ? pilot.tilt() : M_PI - pilot.tilt()) << seed;
    }
}

TEST(PilotTest, EveryFlightEnds) {
    // A canvas smaller than the edge margins holds the plan up for ever; the flight still ends at 30 s.
    const CanvasRect canvases[] = {{0, 0, 160, 120}, {0, 0, 1440, 900}, {0, 0, 3840, 2160}};
    for (std::size_t k = 0; k < 3; ++k) {
        const CanvasRect& canvas = canvases[k];
        int timedOut = 0;
        int followed = 0;
        for (std::uint64_t seed = 0; seed < 1000; ++seed) {
            SeededWords words(seed * 3 + 1);
            const PaperPlane folded(seed % 3 == 0 ? 500 : 200, 300, std::nullopt, words);
            const Vec2 start{canvas.midX(), canvas.midY()};
            Pilot pilot(folded, start, start, canvas, words);
            // Every fourth flight has a pointer that wanders along the bottom, far from the throw point.
            const bool pointer = seed % 4 == 0;
            const int frames = fly(pilot, [&](int frame) -> std::optional<Vec2> {
                if (!pointer) return std::nullopt;
                return Vec2{canvas.width * (0.5 + 0.45 * std::sin(frame * 0.01)), canvas.height * 0.02};
            });
            ASSERT_TRUE(pilot.isGone()) << canvas.width << " seed " << seed;
            ASSERT_LE(pilot.time(), Pilot::longestFlight + 1.0 / 240 + 1e-9);
            ASSERT_LT(frames, 60 * 31);
            timedOut += pilot.time() > Pilot::longestFlight;
            followed += pilot.followed();
            // Without a pointer the smallest canvas keeps the plane turning away from its edges until the end.
            if (k == 0 && !pointer) {
                ASSERT_GT(pilot.time(), Pilot::longestFlight) << seed;
            }
        }
        EXPECT_EQ(followed, 250) << canvas.width;
        if (k > 0) {
            EXPECT_EQ(timedOut, 0) << canvas.width;
        }
    }
}

} // namespace
