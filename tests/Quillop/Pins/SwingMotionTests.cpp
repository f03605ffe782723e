// The pendulum of a dragged pin, step by step: how far it tilts for the pointer's motion, the steps it takes
// between frames, and how it settles once let go.
#include "Quillop/Pins/SwingMotion.h"

#include <gtest/gtest.h>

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

// The window around the grab point holds the sheet however it turns, with room for its shadow.
TEST(SwingMotionTest, TheWindowHoldsTheSheetTurnedAboutTheGrabPoint) {
    const SwingMotion corner(pinFrame, {383, 800});
    EXPECT_EQ(corner.side, std::ceil(2 * std::hypot(234.0, 92.0) + 40));
    const SwingMotion middle(pinFrame, {500, 754});
    EXPECT_EQ(middle.side, std::ceil(2 * std::hypot(117.0, 46.0) + 40));
    EXPECT_EQ(middle.lever, (Vec2{0, 0}));
    EXPECT_DOUBLE_EQ(middle.reach, std::hypot(234.0, 92.0) / 2);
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
