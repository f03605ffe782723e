#include "PrintHistory/PinBoard.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

const ScreenRect visible{0, 0, 1440, 875};
const ScreenSize panel{234, 120};

TEST(PinGeometry, DefaultAnchorCascades) {
    EXPECT_EQ(PinBoard::defaultAnchor(0, panel, visible), (ScreenPoint{1299, 851}));
    EXPECT_EQ(PinBoard::defaultAnchor(1, panel, visible), (ScreenPoint{1271, 823}));
    EXPECT_EQ(PinBoard::defaultAnchor(8, panel, visible), (ScreenPoint{1299, 851}));
    // A negative count keeps its sign in the remainder: one place up and to the right, then clamped.
    EXPECT_EQ(PinBoard::defaultAnchor(-1, panel, visible), (ScreenPoint{1323, 875}));
}

TEST(PinGeometry, Clamp) {
    EXPECT_EQ(PinBoard::clamp({10, 10}, panel, visible), (ScreenPoint{117, 120}));
    EXPECT_EQ(PinBoard::clamp({2000, 2000}, panel, visible), (ScreenPoint{1323, 875}));
    EXPECT_EQ(PinBoard::clamp({10, 500}, {1500, 120}, visible).x, 720);
    // Taller than the frame: the top at the frame's top.
    EXPECT_EQ(PinBoard::clamp({500, 10}, {234, 2000}, visible).y, 875);
    // Inside already: unchanged.
    EXPECT_EQ(PinBoard::clamp({700, 400}, panel, visible), (ScreenPoint{700, 400}));
}

TEST(PinGeometry, ScreenIndex) {
    const std::vector<ScreenRect> frames{{0, 0, 1440, 900}, {1440, 0, 1920, 1080}};
    EXPECT_EQ(PinBoard::screenIndex(frames, {1440, 10}), 1u);
    EXPECT_EQ(PinBoard::screenIndex(frames, {1500, 1000}), 1u);
    EXPECT_EQ(PinBoard::screenIndex(frames, {-50, 500}), 0u);
    EXPECT_EQ(PinBoard::screenIndex(frames, {1440, -10}), 0u);
    EXPECT_EQ(PinBoard::screenIndex(frames, {0, 0}), 0u);
    EXPECT_EQ(PinBoard::screenIndex({}, {0, 0}), std::nullopt);
}

} // namespace
