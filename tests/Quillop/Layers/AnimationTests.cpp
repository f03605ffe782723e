#include "LayerTesting.h"
#include "Quillop/Layers/DisplayLink.h"
#include "Quillop/Layers/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace quillop;

namespace {

class AnimationTest : public test::LayerTest {};

TEST(TimingFunctionTest, CurvesOfTheNamedTimings) {
    struct Case {
        TimingFunction timing;
        double time;
        double progress;
    };
    // Values of the cubic Bézier curves at these times, worked out independently.
    for (const Case& c : {Case{TimingFunction::linear(), 0.3, 0.3}, Case{TimingFunction::easeIn(), 0.5, 0.3153},
                          Case{TimingFunction::easeOut(), 0.5, 0.6847}, Case{TimingFunction::easeInEaseOut(), 0.5, 0.5},
                          Case{TimingFunction::easeInEaseOut(), 0.25, 0.1291}, Case{TimingFunction::easeIn(), 0, 0},
                          Case{TimingFunction::easeIn(), 1, 1}, Case{TimingFunction::easeOut(), 2, 1},
                          Case{TimingFunction::easeOut(), -1, 0}})
        EXPECT_NEAR(c.timing.value(c.time), c.progress, 1e-4) << c.time;
}

// Work that holds up the main thread waits for no animation to run: it runs at the next turn when none runs,
// else after the frame that ended the last one (a layer's animation or a link), and waits
// again for one that began before its turn came.
TEST_F(AnimationTest, IdleWorkRunsOnceNoAnimationRuns) {
    int ran = 0;
    int frames = 0;
    const auto work = [&] { ++ran; };

    // Nothing runs: at the next turn, not in the call.
    this->frames.whenIdle(work);
    EXPECT_EQ(ran, 0);
    nextTurn();
    EXPECT_EQ(ran, 1);

    // A fade of 0.25 s: after its last frame, once.
    const auto layer = Layer::make();
    BasicAnimation fade("opacity", 0.0, 1.0);
    fade.duration = 0.25;
    layer->addAnimation(fade, "fade");
    this->frames.whenIdle(work);
    advance(0.2);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(layer->hasAnimation("fade"));
    advance(0.1);
    EXPECT_FALSE(layer->hasAnimation("fade"));
    EXPECT_EQ(ran, 2);

    // A link that begins before its turn comes holds it off until the link ends; a second wait runs with it.
    this->frames.whenIdle(work);
    auto link = std::make_unique<DisplayLink>([&](const DisplayLink::Frame&) { ++frames; });
    this->frames.whenIdle(work);
    advance(1);
    EXPECT_GE(frames, 59);
    EXPECT_EQ(ran, 2) << "ran while a link ran";
    link.reset();
    advance(1.0 / 60);
    EXPECT_EQ(ran, 4);
    advance(1);
    EXPECT_EQ(ran, 4) << "each runs once";
}

TEST_F(AnimationTest, PresentationMovesMidAnimationWhileTheModelStays) {
    const auto layer = Layer::make();
    layer->setPosition({10, 20});
    BasicAnimation slide("position.y", 20.0, 120.0);
    slide.duration = 1;
    layer->addAnimation(slide, "slide");
    advance(0.25);
    EXPECT_DOUBLE_EQ(layer->presentation().position.y, 45);
    EXPECT_DOUBLE_EQ(layer->presentation().position.x, 10);
    EXPECT_DOUBLE_EQ(layer->position().y, 20);
    EXPECT_TRUE(layer->hasAnimation("slide"));
    advance(0.5);
    EXPECT_DOUBLE_EQ(layer->presentation().position.y, 95);
    // Over: taken off the layer, which shows its own value again.
    advance(0.3);
    EXPECT_FALSE(layer->hasAnimation("slide"));
    EXPECT_DOUBLE_EQ(layer->presentation().position.y, 20);
}

TEST_F(AnimationTest, MissingEndsComeFromWhatShowsAndFromTheModel) {
    const auto layer = Layer::make();
    layer->setOpacity(0.2);
    // No start: from what shows (0.2); no end: to the model value, read live.
    BasicAnimation fade("opacity", std::nullopt, std::nullopt);
    fade.duration = 1;
    layer->addAnimation(fade);
    layer->setOpacity(1);
    advance(0.5);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, 0.6);
    layer->setOpacity(0.6);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, 0.4);

    // A later animation starts from what shows, the earlier one included, and wins over it.
    BasicAnimation back("opacity", std::nullopt, 0.0);
    back.duration = 1;
    layer->addAnimation(back);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, 0.4);
    EXPECT_EQ(layer->animationKeys().size(), 0u);
}

TEST_F(AnimationTest, UnsetDurationsAreAQuarterSecond) {
    const auto layer = Layer::make();
    layer->addAnimation(BasicAnimation("opacity", 0.0, 1.0), "fade");
    advance(0.2);
    EXPECT_TRUE(layer->hasAnimation("fade"));
    EXPECT_NEAR(layer->presentation().opacity, 0.8, 1e-9);
    advance(0.1);
    EXPECT_FALSE(layer->hasAnimation("fade"));
}

TEST_F(AnimationTest, KeyTimesWithEaseInAndAHeldEnd) {
    const auto layer = Layer::make();
    KeyframeAnimation path("position.x", {0.0, 0.0, 100.0, 40.0}, {0, 0.2, 0.6, 1},
                           {TimingFunction::linear(), TimingFunction::easeIn(), TimingFunction::linear()});
    path.duration = 2;
    path.fillsForwards = true;
    path.removedOnCompletion = false;
    layer->addAnimation(path, "path");
    struct Step {
        double to; // seconds since the start
        double x;
    };
    double at = 0;
    for (const Step& s :
         {Step{0.2, 0}, Step{0.4, 0}, Step{0.8, 31.53}, Step{1.2, 100}, Step{1.6, 70}, Step{2.0, 40}, Step{5.0, 40}}) {
        advance(s.to - at);
        at = s.to;
        EXPECT_NEAR(layer->presentation().position.x, s.x, 0.01) << "at " << s.to;
    }
    // Held until removed.
    EXPECT_TRUE(layer->hasAnimation("path"));
    layer->removeAnimation("path");
    EXPECT_DOUBLE_EQ(layer->presentation().position.x, 0);
}

TEST_F(AnimationTest, EvenlySpacedKeyframesWithoutKeyTimes) {
    const auto layer = Layer::make();
    KeyframeAnimation turn("transform.rotation.z", {0.0, 1.0, 0.0});
    turn.duration = 1;
    layer->addAnimation(turn);
    advance(0.25);
    const Matrix4 t = layer->presentation().transform;
    EXPECT_NEAR(std::atan2(t(1, 0), t(0, 0)), 0.5, 1e-9);
    advance(0.5);
    EXPECT_NEAR(std::atan2(layer->presentation().transform(1, 0), layer->presentation().transform(0, 0)), 0.5, 1e-9);
}

TEST_F(AnimationTest, GroupsTimeTheirMembersTogether) {
    const auto layer = Layer::make();
    layer->setBounds({0, 0, 200, 100});
    layer->setPosition({100, 50});
    BasicAnimation size("bounds", CanvasRect{0, 0, 100, 50}, std::nullopt);
    BasicAnimation place("position", Vec2{0, 0}, std::nullopt);
    BasicAnimation late("opacity", 0.0, 1.0);
    late.duration = 0.1;
    AnimationGroup zoom({size, place, late});
    zoom.duration = 0.2;
    zoom.timing = TimingFunction::easeInEaseOut();
    layer->addAnimation(zoom, "zoom");
    advance(0.1);
    const LayerValues half = layer->presentation();
    EXPECT_NEAR(half.bounds.width, 150, 1e-9);
    EXPECT_NEAR(half.position.x, 50, 1e-9);
    // The short member has ended and no longer shows.
    EXPECT_DOUBLE_EQ(half.opacity, 1);
    advance(0.05);
    EXPECT_NEAR(layer->presentation().bounds.width, 100 + 100 * TimingFunction::easeInEaseOut().value(0.75), 1e-9);
    // Taken off on the first frame at or after its end.
    advance(0.07);
    EXPECT_FALSE(layer->hasAnimation("zoom"));
    EXPECT_DOUBLE_EQ(layer->presentation().bounds.width, 200);
}

TEST_F(AnimationTest, AFilledGroupHoldsItsMembersEnds) {
    const auto layer = Layer::make();
    KeyframeAnimation fall("position.y", {0.0, -50.0});
    KeyframeAnimation fade("opacity", {1.0, 1.0, 0.0}, {0, 0.5, 1});
    AnimationGroup shred({fall, fade});
    shred.duration = 1;
    shred.fillsForwards = true;
    shred.removedOnCompletion = false;
    layer->addAnimation(shred, "shred");
    advance(0.75);
    EXPECT_DOUBLE_EQ(layer->presentation().position.y, -37.5);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, 0.5);
    advance(1);
    EXPECT_DOUBLE_EQ(layer->presentation().position.y, -50);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, 0);
}

TEST_F(AnimationTest, ShadowPathsMovePointByPoint) {
    const auto layer = Layer::make();
    QPainterPath small;
    small.addRect(0, 0, 10, 10);
    QPainterPath large;
    large.addRect(0, 6, 30, 50);
    BasicAnimation grow("shadowPath", small, large);
    grow.duration = 1;
    layer->addAnimation(grow);
    advance(0.5);
    ASSERT_TRUE(layer->presentation().shadowPath);
    EXPECT_EQ(layer->presentation().shadowPath->boundingRect(), QRectF(0, 3, 20, 30));
}

TEST_F(AnimationTest, FadeTransitionsCrossFadeContents) {
    const auto layer = Layer::make();
    QImage before(2, 2, QImage::Format_ARGB32_Premultiplied);
    before.fill(Qt::red);
    QImage after(4, 2, QImage::Format_ARGB32_Premultiplied);
    after.fill(Qt::blue);
    layer->setContents(before);
    layer->addAnimation(FadeTransition(0.18), "turn");
    layer->setContents(after);
    advance(0.09);
    const LayerValues shown = layer->presentation();
    EXPECT_EQ(shown.fadingFrom, before);
    EXPECT_EQ(shown.contents, after);
    EXPECT_NEAR(shown.fadeProgress, 0.5, 1e-9);
    advance(0.11);
    EXPECT_TRUE(layer->presentation().fadingFrom.isNull());
}

TEST(AnimationDeathTest, KeyPathsAndValuesAreChecked) {
    EXPECT_DEATH(BasicAnimation("colour", 1.0, 2.0), "key path");
    EXPECT_DEATH(BasicAnimation("position", 1.0, 2.0), "type");
    EXPECT_DEATH(KeyframeAnimation("opacity", {1.0, 0.0}, {0}), "key time");
    EXPECT_DEATH(KeyframeAnimation("opacity", {1.0, 0.0}, {0.5, 0.2}), "decrease");
}

} // namespace
