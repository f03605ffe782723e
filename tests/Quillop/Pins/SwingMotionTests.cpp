// The pendulum of a dragged pin, step by step: how far it tilts for the pointer's motion, the steps it takes
// between frames, and how it settles once let go.
#include "Quillop/Pins/Swing.h"
#include "Quillop/Pins/SwingMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace quillop;

namespace {

// A pin 234 × 92 points whose top centre hangs at (500, 800).
const ScreenRect pinFrame{383, 708, 234, 92};

struct TiltCase {
    const char* name;
    // Where the pin is grabbed, and how far the pointer goes each 60th of a second.
    ScreenPoint grab;
    Vec2 perFrame;
    // The sign of the tilt it heads for (0: none), and whether it reaches nearly the most.
    int sign;
    bool saturated;
};

// Held and moved steadily for half a second, the sheet heads for a tilt that follows the torque of the
// pointer's motion about the grab point, never past ±0.35 radians.
TEST(SwingMotionTest, TheTiltFollowsTheTorqueOfThePointerAndStaysWithinItsBound) {
    const ScreenPoint top{500, 790};
    const ScreenPoint bottom{500, 720};
    const std::vector<TiltCase> cases{
        {"held still", top, {0, 0}, 0, false},
        {"grabbed at the top, pulled right: it swings clockwise", top, {3, 0}, -1, false},
        {"grabbed at the top, pulled left", top, {-3, 0}, 1, false},
        {"grabbed below the middle, pulled right", bottom, {3, 0}, 1, false},
        {"grabbed at the top, pulled straight up: no torque", top, {0, 5}, 0, false},
        {"thrown right very fast", top, {400, 0}, -1, true},
        {"thrown left very fast", top, {-4000, 0}, 1, true},
    };
    for (const TiltCase& c : cases) {
        SCOPED_TRACE(c.name);
        SwingMotion motion(pinFrame, c.grab);
        double most = 0;
        for (int frame = 1; frame <= 30; ++frame) {
            motion.mouse = motion.mouse + c.perFrame;
            motion.step(frame / 60.0);
            most = std::max(most, std::abs(motion.targetAngle()));
            EXPECT_LE(std::abs(motion.targetAngle()), SwingMotion::maxTilt);
            EXPECT_FALSE(motion.atRest()) << "never at rest while held";
        }
        const double target = motion.targetAngle();
        if (c.sign == 0) {
            EXPECT_NEAR(target, 0, 1e-9);
            EXPECT_NEAR(motion.angle, 0, 1e-9);
        } else {
            EXPECT_EQ(target > 0 ? 1 : -1, c.sign) << target;
            EXPECT_EQ(motion.angle > 0 ? 1 : -1, c.sign) << "the sheet follows its target";
        }
        if (c.saturated) {
            EXPECT_GT(most, 0.34);
        }
    }
}

TEST(SwingMotionTest, StepsAreClampedBetweenA240thAndATwentiethOfASecond) {
    struct StepCase {
        double raw;
        double step;
    };
    for (const StepCase& c : std::vector<StepCase>{{1.0 / 60, 1.0 / 60},
                                                   {1.0 / 240, 1.0 / 240},
                                                   {1.0 / 1000, 1.0 / 240},
                                                   {0, 1.0 / 240},
                                                   {-0.5, 1.0 / 240},
                                                   {0.03, 0.03},
                                                   {0.05, 0.05},
                                                   {2.0, 0.05}})
        EXPECT_DOUBLE_EQ(SwingMotion::stepSeconds(c.raw), c.step) << c.raw;

    // The first step counts as a 60th of a second: the pointer's 1 point in it is 60 points a second.
    SwingMotion motion(pinFrame, {500, 790});
    motion.mouse = motion.mouse + Vec2{1, 0};
    motion.step(10);
    EXPECT_NEAR(motion.velocity.x, (1.0 / 60 * 12) * 60, 1e-9);
    EXPECT_EQ(motion.time, 10);
}

// The window around the grab point holds the sheet turned either way as far as it can swing, with room for its
// shadow, and no more: for a long sheet far less than the square it could turn in all the way round.
TEST(SwingMotionTest, TheWindowHoldsTheSheetAsFarAsItSwings) {
    const ScreenRect longSheet{383, 8, 234, 792};
    struct Case {
        const char* name;
        ScreenRect frame;
        ScreenPoint grab;
    };
    for (const Case& c : std::vector<Case>{{"at a corner", pinFrame, {383, 800}},
                                           {"in the middle", pinFrame, {500, 754}},
                                           {"a long sheet near its top", longSheet, {500, 790}},
                                           {"a long sheet at its foot", longSheet, {400, 20}}}) {
        SCOPED_TRACE(c.name);
        const SwingMotion motion(c.frame, c.grab);
        const ScreenRect& w = motion.window;
        double left = 0, right = 0, bottom = 0, top = 0;
        for (int i = -60; i <= 60; ++i) {
            const double turn = SwingMotion::widestTurn * i / 60;
            for (const ScreenPoint corner :
                 {ScreenPoint{c.frame.minX(), c.frame.minY()}, ScreenPoint{c.frame.maxX(), c.frame.minY()},
                  ScreenPoint{c.frame.minX(), c.frame.maxY()}, ScreenPoint{c.frame.maxX(), c.frame.maxY()}}) {
                const double x = corner.x - c.grab.x;
                const double y = corner.y - c.grab.y;
                const Vec2 p{x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn)};
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                bottom = std::min(bottom, p.y);
                top = std::max(top, p.y);
            }
        }
        EXPECT_LE(w.minX(), left - 20);
        EXPECT_GE(w.maxX(), right + 20);
        EXPECT_LE(w.minY(), bottom - 20);
        EXPECT_GE(w.maxY(), top + 20);
        EXPECT_GT(w.minX(), left - 22);
        EXPECT_LT(w.maxX(), right + 22);
        EXPECT_GT(w.minY(), bottom - 22);
        EXPECT_LT(w.maxY(), top + 22);
    }
    const SwingMotion tall(longSheet, {500, 790});
    const double round = 2 * std::hypot(117.0, 782.0) + 40;
    EXPECT_LT(tall.window.width * tall.window.height, round * round / 2);
    const SwingMotion middle(pinFrame, {500, 754});
    EXPECT_EQ(middle.lever, (Vec2{0, 0}));
    EXPECT_DOUBLE_EQ(middle.reach, std::hypot(234.0, 92.0) / 2);
}

// The window made ready for a pin before it swings holds the swing's window wherever on the pin it is grabbed,
// with its edges and corners, and is no more than a point larger than the largest of them.
TEST(SwingMotionTest, TheLargestWindowHoldsTheSwingOfEveryGrab) {
    struct Case {
        const char* name;
        ScreenRect frame;
    };
    for (const Case& c : std::vector<Case>{{"a short pin", pinFrame},
                                           {"a long zoomed one, cut by the screen", {100.25, 24, 468, 958}},
                                           {"a turned one between half points", {717.5, 565.5, 42.5, 234}},
                                           {"a speck", {10, 10, 1, 1}}}) {
        SCOPED_TRACE(c.name);
        const ScreenSize largest = Swing::largestWindowSize(c.frame);
        ScreenSize most;
        constexpr int steps = 40;
        for (int i = 0; i <= steps; ++i)
            for (int j = 0; j <= steps; ++j) {
                const ScreenPoint grab{c.frame.minX() + c.frame.width * i / steps,
                                       c.frame.minY() + c.frame.height * j / steps};
                const ScreenSize size = Swing::windowSize(SwingMotion(c.frame, grab).window);
                ASSERT_LE(size.width, largest.width) << grab.x << ", " << grab.y;
                ASSERT_LE(size.height, largest.height) << grab.x << ", " << grab.y;
                most = {std::max(most.width, size.width), std::max(most.height, size.height)};
            }
        EXPECT_LE(largest.width, most.width + 1);
        EXPECT_LE(largest.height, most.height + 1);
    }
}

// However the pointer pumps the sheet, at its own pace and at any frame rate, it never swings past its widest
// turn.
TEST(SwingMotionTest, NoPointerSwingsTheSheetPastItsWidestTurn) {
    double most = 0;
    for (const double frameRate : {240.0, 120.0, 60.0, 30.0, 20.0})
        for (int half = 1; half <= 120; ++half) {
            SwingMotion motion(pinFrame, {500, 790});
            for (int frame = 1; frame <= 600; ++frame) {
                // To and fro as fast as can be, turning every `half` frames.
                motion.mouse.x += (frame / half) % 2 == 0 ? 4000 / frameRate : -4000 / frameRate;
                motion.step(frame / frameRate);
                most = std::max(most, std::abs(motion.angle));
            }
        }
    EXPECT_GT(most, SwingMotion::maxTilt) << "the spring overshoots";
    EXPECT_LT(most, SwingMotion::widestTurn);
}

// Let go while tilted, the sheet swings back, past upright and back again, and comes to rest.
TEST(SwingMotionTest, LetGoItSettlesUprightAndComesToRest) {
    SwingMotion motion(pinFrame, {500, 790});
    for (int frame = 1; frame <= 20; ++frame) {
        motion.mouse = motion.mouse + Vec2{40, 0};
        motion.step(frame / 60.0);
    }
    ASSERT_LT(motion.angle, -0.1);
    motion.holding = false;
    bool crossed = false;
    int frame = 20;
    while (!motion.step(++frame / 60.0) && frame < 20 + 600) crossed = crossed || motion.angle > 0;
    EXPECT_TRUE(crossed) << "a damped spring overshoots a little";
    EXPECT_TRUE(motion.atRest());
    EXPECT_LT(std::abs(motion.angle), 0.002);
    EXPECT_LT(std::abs(motion.spin), 0.02);
    EXPECT_LT(frame, 20 + 240) << "it rests within four seconds";
}

} // namespace
