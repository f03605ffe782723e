/*
 * Follows a burning print through its life: the start, the let-go of the sheet, the hand-over to
 * the fire, the burnout and the one `done` call. The tests of layout and timing start the driver
 * without a canvas view and hand it made-up frame times through tickAt, so each step falls at a
 * chosen moment. The burnout test instead uses a ThrowStage's window and lets the fixture's clock
 * bring the ticks. The fixture's `random` gives every fire the same seed, and its `done` counts
 * the callbacks of drivers started without a stage.
 */
#include "PrintRendering/PaperModels/RandomSource.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerTesting.h"
#include "Quillop/ScreenPaper/QtScreens.h"
#include "Quillop/Throwaway/BurningPaper.h"
#include "ThrowStage.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

// The fire's seed and nothing more.
class OneWord final : public RandomSource {
public:
    std::uint64_t next() override {
        // Counted so that a test can tell how many words the fires drew.
        ++used;
        return 0x5EED;
    }
    int used = 0;
};

std::shared_ptr<const RgbaPicture> paper(int width, int height) {
    auto picture = std::make_shared<RgbaPicture>(width, height);
    // Four bytes a pixel, so `i` is the red byte of each; a picture of no pixels skips the loop.
    for (std::size_t i = 0; i < picture->pixels().size(); i += 4) {
        picture->pixels()[i] = 251;
        picture->pixels()[i + 1] = 250;
        picture->pixels()[i + 2] = 246;
        picture->pixels()[i + 3] = 255;
    }
    return picture;
}

class BurningPaperTest : public test::LayerTest {
protected:
    // The null canvas view leaves the driver without a window, so it moves when a test calls
    // tickAt. The callback holds `this` and `random` goes in by reference, so the driver must not
    // outlive the fixture.
    std::unique_ptr<BurningPaper> burn(std::shared_ptr<const RgbaPicture> picture, CanvasRect frame,
                                       bool stub = false) {
        return BurningPaper::start(
            nullptr, picture, frame, 2, stub, [this] { ++done; }, random);
    }
    // The driver's callback as the display link calls it, for a frame shown at `at`.
    static void tickAt(BurningPaper& burning, double at) { burning.tick({at - 1.0 / 60, at}); }

    OneWord random;
    int done = 0;
};

// A cell is about a point, in whole pixels: the picture's pixels per point rounded half away from zero.
TEST_F(BurningPaperTest, TheFiresCellIsThePicturesPixelsPerPointRounded) {
    struct Case {
        int pixels;
        double points;
        int block;
    };
    // 150 / 100 = 1.5 gives 2, and 149 / 100 = 1.49 gives 1. The last two are the limits: 30
    // pixels across half a point give 30 rather than 60, and 1 / 400 gives 1 rather than 0, so a
    // cell is at least a pixel.
    for (const Case& c : {Case{888, 444, 2}, Case{150, 100, 2}, Case{149, 100, 1}, Case{444, 444, 1}, Case{30, 0.5, 30},
                          Case{1, 400, 1}}) {
        SCOPED_TRACE(testing::Message() << c.pixels << " pixels across " << c.points << " points");
        EXPECT_EQ(BurningPaper::block(c.pixels, c.points), c.block);
        // The height stays at 40 pixels over 20 points, 2 a point, so the cases that expect
        // another cell show that the width decides.
        const auto burning = burn(paper(c.pixels, 40), {10, 100, c.points, 20});
        ASSERT_TRUE(burning);
        EXPECT_EQ(burning->fire().block(), c.block);
    }
    EXPECT_EQ(random.used, 6) << "one word of the source for each fire's seed";
}

TEST_F(BurningPaperTest, NoFireOfAnEmptyPictureStartsNothing) {
    LayerView canvas;
    const auto burning = BurningPaper::start(
        &canvas, std::make_shared<const RgbaPicture>(0, 0), {10, 100, 50, 20}, 2, true, [this] { ++done; }, random);
    EXPECT_FALSE(burning);
    EXPECT_FALSE(BurningPaper::start(
        &canvas, nullptr, {10, 100, 50, 20}, 2, true, [this] { ++done; }, random));
    EXPECT_TRUE(canvas.layer()->sublayers().empty());
    // Time passes so that a callback or link left behind by either refused start would show up.
    advance(1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(clock.pendingCount(), 0u) << "no display link";
}

// The print inside the fire's larger picture falls exactly on the sheet's resting frame, at whole and at
// fractional pixels per point.
TEST_F(BurningPaperTest, TheFlamesPutThePrintOnTheRestingSheet) {
    struct Case {
        int width;
        int height;
        CanvasRect frame;
        bool stub;
    };
    // 2, 1.5 and 1.49 pixels a point. Each frame's height keeps the same ratio as its width (33 /
    // 1.49 for 33 pixels), because one `p` serves both axes below.
    for (const Case& c : {Case{888, 1000, {40, 60, 444, 500}, true}, Case{300, 90, {12.5, 300.25, 200, 60}, false},
                          Case{149, 33, {0, 0, 100, 33 / 1.49}, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << " pixels across " << c.frame.width << " points");
        const auto burning = burn(paper(c.width, c.height), c.frame, c.stub);
        ASSERT_TRUE(burning);
        const double p = c.width / c.frame.width;
        const PaperFire& fire = burning->fire();
        const CanvasRect flames = burning->flames()->frame();
        // The let-go's frame is where the sheet comes to rest, known from the start, so no tick is
        // needed first.
        const CanvasRect rest = burning->letGo().frame();
        EXPECT_NEAR(flames.minX() + fire.sheet().x / p, rest.minX(), 1e-9);
        EXPECT_NEAR(flames.maxX() - (fire.width() - fire.sheet().x - fire.sheet().width) / p, rest.maxX(), 1e-9);
        // The fire's rows count down from the top while the canvas's y goes up, so the sheet's y
        // is taken off maxY, and the rows left below the sheet are added to minY.
        EXPECT_NEAR(flames.maxY() - fire.sheet().y / p, rest.maxY(), 1e-9);
        EXPECT_NEAR(flames.minY() + (fire.height() - fire.sheet().y - fire.sheet().height) / p, rest.minY(), 1e-9);
        EXPECT_TRUE(burning->flames()->isHidden());
        EXPECT_EQ(burning->flames()->magnificationFilter(), LayerFilter::nearest);
        EXPECT_EQ(burning->flames()->minificationFilter(), LayerFilter::linear);
        EXPECT_EQ(burning->flames()->contentsScale(), 2);
        // Over the sheet.
        const auto& layers = burning->canvasLayer()->sublayers();
        EXPECT_EQ(layers.back(), burning->flames());
        // Counted from the back because with a stub one more layer lies under the sheet.
        EXPECT_EQ(layers[layers.size() - 2], burning->letGo().sheet());
    }
}

// The let-go runs below 0.46 s; a tick at exactly 0.46 s finishes it and lights the fire, whose first step
// moves it by nothing; a stall of the display then moves it on by 0.1 s only.
TEST_F(BurningPaperTest, TheFireTakesOverAtTheEndOfTheLetGo) {
    const auto burning = burn(paper(60, 80), {10, 200, 30, 40}, true);
    ASSERT_TRUE(burning);
    const Layer& sheet = *burning->letGo().sheet();
    // The first tick sets the zero of the let-go's time. Zero itself is used so that 0.46 − 0
    // meets the limit exactly, with no rounding.
    tickAt(*burning, 0);
    EXPECT_EQ(burning->startedAt(), 0);
    EXPECT_EQ(sheet.frame().y, 200);
    tickAt(*burning, 0.2);
    EXPECT_FALSE(burning->isBurning());
    EXPECT_TRUE(burning->flames()->isHidden());
    EXPECT_FALSE(burning->lastStepAt().has_value());
    EXPECT_FALSE(sheet.contents().isNull());
    EXPECT_FALSE(burning->letGo().after()->isHidden());

    tickAt(*burning, 0.46);
    EXPECT_TRUE(burning->isBurning());
    EXPECT_FALSE(burning->flames()->isHidden());
    EXPECT_TRUE(sheet.contents().isNull()) << "the let-go finished";
    EXPECT_TRUE(sheet.hasAnimation("fade"));
    EXPECT_TRUE(burning->letGo().after()->isHidden());
    EXPECT_EQ(burning->fire().time(), 0);
    // The flicker changes even on a step of zero length, which tells a fire that was stepped by
    // nothing from one not stepped at all.
    EXPECT_NE(burning->fire().flicker(), 0u) << "advanced by nothing";
    EXPECT_EQ(burning->lastStepAt(), 0.46);
    EXPECT_EQ(toImage(burning->fire().image()), burning->flames()->contents());

    // Five seconds pass but the fire moves by 0.1 s. The step is still recorded at 5.46, not 0.56,
    // so the next tick adds the usual 0.01 s and the lost time is never caught up.
    tickAt(*burning, 5.46);
    EXPECT_NEAR(burning->fire().time(), 0.1, 1e-12);
    EXPECT_EQ(burning->lastStepAt(), 5.46);
    tickAt(*burning, 5.47);
    EXPECT_NEAR(burning->fire().time(), 0.11, 1e-12);
    EXPECT_EQ(done, 0);
}

TEST_F(BurningPaperTest, TheFirstFireStepComesOnTheFirstFrameAfterTheLetGo) {
    const auto burning = burn(paper(60, 80), {10, 200, 30, 40});
    tickAt(*burning, 1);
    tickAt(*burning, 1.45);
    EXPECT_FALSE(burning->isBurning());
    // 0.47 s after the first tick at 1, which is past the end at 0.46 s; the 0.01 s beyond it is
    // not added to the fire's time.
    tickAt(*burning, 1.47);
    EXPECT_TRUE(burning->isBurning());
    EXPECT_EQ(burning->fire().time(), 0);
}

// On the frame clock, in a real canvas window: the fire burns out, `done` comes once, and no tick reaches the
// driver after its link was invalidated.
TEST_F(BurningPaperTest, TheFireBurnsOutAndReportsOnce) {
    QtScreens screens;
    test::ThrowStage stage(*PaperSlot::of(screens.main()), test::shoppingList(6), true);
    // Declared after the stage, and so destroyed before it: the callback counts in the stage, and
    // the canvas belongs to it.
    std::unique_ptr<BurningPaper> burning =
        BurningPaper::start(stage.view(), stage.picture, stage.frame, stage.scale, true, stage.onDone(), random);
    ASSERT_TRUE(burning);
    EXPECT_EQ(burning->canvasWindow(), stage.canvas.panel.get());
    EXPECT_EQ(burning->canvasLayer(), stage.view()->layer());

    // At most 900 frames, 15 s, so a fire that never goes out fails the test instead of hanging
    // it.
    for (int frame = 0; frame < 60 * 15 && stage.done == 0; ++frame) advance(1.0 / 60);
    ASSERT_EQ(stage.done, 1);
    EXPECT_TRUE(burning->fire().isOut());
    EXPECT_TRUE(burning->isFinished());
    EXPECT_EQ(burning->link(), nullptr);
    EXPECT_EQ(toImage(burning->fire().image()), burning->flames()->contents()) << "the last picture shows";

    const double time = burning->fire().time();
    // Kept besides the time because a further step of zero length would change the flicker alone.
    const std::uint64_t flicker = burning->fire().flicker();
    advance(2);
    EXPECT_EQ(burning->fire().time(), time);
    EXPECT_EQ(burning->fire().flicker(), flicker);
    EXPECT_EQ(stage.done, 1);
    EXPECT_EQ(clock.pendingCount(), 0u) << "nothing ticks any more";
}

// The canvas window's points are the global screen space moved to the panel's bottom-left corner.
TEST_F(BurningPaperTest, TheCanvasWindowConvertsScreenPoints) {
    QtScreens screens;
    test::ThrowStage stage(*PaperSlot::of(screens.main()), test::shoppingList(2), false);
    const auto burning =
        BurningPaper::start(stage.view(), stage.picture, stage.frame, stage.scale, false, stage.onDone(), random);
    const ScreenRect window = stage.canvas.panel->frame();
    // Different offsets for x and y, so swapped axes would show.
    const std::optional<Vec2> inCanvas = burning->toCanvas({window.x + 10, window.y + 20});
    ASSERT_TRUE(inCanvas);
    EXPECT_NEAR(inCanvas->x, 10, 1e-9);
    EXPECT_NEAR(inCanvas->y, 20, 1e-9);
    const std::optional<ScreenPoint> onScreen = burning->toScreen({10, 20});
    ASSERT_TRUE(onScreen);
    EXPECT_NEAR(onScreen->x, window.x + 10, 1e-9);
    EXPECT_NEAR(onScreen->y, window.y + 20, 1e-9);
    // With no window there is no place on the screen, so both conversions give nothing rather than
    // a guessed point.
    const auto windowless = burn(paper(60, 80), {10, 200, 30, 40});
    EXPECT_EQ(windowless->canvasWindow(), nullptr);
    EXPECT_FALSE(windowless->toCanvas({1, 2}).has_value());
    EXPECT_FALSE(windowless->toScreen({1, 2}).has_value());
}

} // namespace
