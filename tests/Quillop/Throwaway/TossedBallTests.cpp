#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "PrintRendering/PaperModels/WordSources.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerTesting.h"
#include "Quillop/ScreenPaper/QtScreens.h"
#include "Quillop/ScreenPaper/ScreenSpace.h"
#include "Quillop/Throwaway/HandPanel.h"
#include "Quillop/Throwaway/HandView.h"
#include "Quillop/Throwaway/TossedBall.h"
#include "ThrowStage.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

using namespace quillop;

namespace {

// A hand event as the panel's view gets it: the pointer at a global screen point (y upward) at a time in
// seconds.
void send(HandView& view, QEvent::Type type, ScreenPoint at, double time) {
    const QPointF global = ScreenSpace::toQt(at, ScreenSpace::primaryGeometry());
    const QPointF local = view.mapFromGlobal(global);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    event.setTimestamp(quint64(std::llround(time * 1000)));
    QCoreApplication::sendEvent(&view, &event);
}

class TossedBallTest : public test::LayerTest {
protected:
    // A print hanging alone from the top of the screen, in a real canvas window; the floor 20 points up.
    void SetUp() override {
        stage = std::make_unique<test::ThrowStage>(*PaperSlot::of(screens.main()), test::shoppingList(4), true);
        ball = TossedBall::start(stage->view(), stage->picture, stage->frame, floor, stage->scale, true,
                                 stage->onDone(), random);
        ASSERT_TRUE(ball);
        startedAt = now();
    }
    double now() const { return toSeconds(clock.now().time_since_epoch()); }
    // Runs the frames up to `t` seconds after the first tick.
    void at(double t) { advance(t - (now() - startedAt) + 1.0 / 60); }
    HandView& handView() const { return *static_cast<HandView*>(ball->hand()->contentView()); }
    // The hand's centre on the screen.
    ScreenPoint handCentre() const {
        const ScreenRect f = ball->hand()->frame();
        return {f.x + f.width / 2, f.y + f.height / 2};
    }

    QtScreens screens;
    std::unique_ptr<test::ThrowStage> stage;
    test::SeededWords random{0xBA11};
    double floor = 20;
    std::unique_ptr<TossedBall> ball;
    double startedAt = 0;
};

TEST_F(TossedBallTest, NoBallOfAnEmptyPictureStartsNothing) {
    test::ThrowStage other(*PaperSlot::of(screens.main()), test::shoppingList(1), false);
    const std::size_t layers = other.view()->layer()->sublayers().size();
    EXPECT_FALSE(TossedBall::start(other.view(), std::make_shared<const RgbaPicture>(0, 0), other.frame, floor, 1,
                                   false, other.onDone(), random));
    EXPECT_FALSE(TossedBall::start(other.view(), nullptr, other.frame, floor, 1, false, other.onDone(), random));
    EXPECT_EQ(other.view()->layer()->sublayers().size(), layers);
    ball.reset();
    advance(1);
    EXPECT_EQ(other.done, 0);
    EXPECT_EQ(clock.pendingCount(), 0u) << "no display link";
}

// The ball passes in front of the bin's back and behind its front; the bin starts with its rim 20 points under
// the floor and rises with an ease-out from 0.46 to 0.91 s.
TEST_F(TossedBallTest, TheBinRisesWhileTheSheetCrumples) {
    const auto& layers = ball->canvasLayer()->sublayers();
    ASSERT_GE(layers.size(), 4u);
    EXPECT_EQ(std::vector(layers.end() - 4, layers.end()),
              (std::vector{ball->crumpling(), ball->binBack(), ball->thrown(), ball->binFront()}));
    const PaperToss::Bin& bin = ball->toss().bin();
    EXPECT_EQ(bin.floor, floor);
    EXPECT_EQ(ball->binBack()->anchorPoint(), (Vec2{0.5, 0}));
    EXPECT_EQ(ball->binFront()->bounds(), (CanvasRect{0, 0, bin.top + 4, bin.height + 2}));
    const auto rimBelowFloor = [&] { return floor - (ball->binFront()->position().y + bin.height); };
    EXPECT_NEAR(rimBelowFloor(), 20, 1e-9);

    struct Moment {
        double t;
        double drop; // of bin.height + 20
    };
    // Frames at exact instants, straight from the driver's callback.
    ball->tick({-1.0 / 60, 0});
    for (const Moment& m : {Moment{0.3, 1}, Moment{0.46, 1}, Moment{0.685, 0.125}, Moment{0.91, 0}, Moment{1.5, 0}}) {
        ball->tick({m.t - 1.0 / 60, m.t});
        SCOPED_TRACE(m.t);
        EXPECT_NEAR(ball->binFront()->position().y, floor - m.drop * (bin.height + 20), 1e-6);
        EXPECT_EQ(ball->binBack()->position(), ball->binFront()->position());
        EXPECT_EQ(ball->binFront()->position().x, bin.x);
    }
}

// The let-go, then the crumpling shows the ball's pictures; at its end the ball hovers under the hand window.
// A grab while crumpling or flying is ignored.
TEST_F(TossedBallTest, TheBallCrumplesThenHoversUnderTheHand) {
    at(0.3);
    EXPECT_TRUE(std::holds_alternative<TossedBall::LettingGo>(ball->stage()));
    EXPECT_TRUE(ball->crumpling()->isHidden());
    at(0.8);
    ASSERT_TRUE(std::holds_alternative<TossedBall::Crumpling>(ball->stage()));
    EXPECT_FALSE(ball->crumpling()->isHidden());
    const double q = (*ball->lastStepAt() - *ball->startedAt() - 0.46) / TossedBall::crumpleTime;
    // Only the part that the outline reaches, at the picture's pixels per point.
    const PixelRect area = ball->ball().reach(q);
    const QImage shown = ball->crumpling()->contents().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(shown, toImage(ball->ball().image(q)).copy(area.x, area.y, area.width, area.height));
    const CanvasRect part = ball->crumpling()->frame();
    const Vec2 c = ball->toss().position();
    const double p = ball->perPoint();
    EXPECT_NEAR(part.minX(), c.x - ball->ball().width() / p / 2 + area.x / p, 1e-9);
    EXPECT_NEAR(part.maxY(), c.y + ball->ball().height() / p / 2 - area.y / p, 1e-9);
    EXPECT_NEAR(part.width, area.width / p, 1e-9);
    EXPECT_NEAR(part.height, area.height / p, 1e-9);
    EXPECT_EQ(ball->hand(), nullptr);
    ball->grab({400, 300});
    EXPECT_TRUE(std::holds_alternative<TossedBall::Crumpling>(ball->stage())) << "a grab while crumpling";

    at(1.22);
    ASSERT_TRUE(std::holds_alternative<TossedBall::Waiting>(ball->stage()));
    EXPECT_TRUE(ball->crumpling()->isHidden());
    EXPECT_FALSE(ball->thrown()->isHidden());
    ASSERT_NE(ball->hand(), nullptr);
    EXPECT_TRUE(ball->hand()->isVisible());
    const ScreenRect hand = ball->hand()->frame();
    EXPECT_NEAR(hand.width, ball->thrown()->bounds().width + 30, 1e-9);
    const std::optional<ScreenPoint> centre = ball->toScreen(ball->toss().position());
    ASSERT_TRUE(centre);
    EXPECT_NEAR(hand.x + hand.width / 2, centre->x, 1e-9);
    EXPECT_NEAR(hand.y + hand.height / 2, centre->y, 1e-9);
    EXPECT_EQ(handView().cursor().shape(), Qt::OpenHandCursor);

    ball->autoThrow();
    ASSERT_TRUE(std::holds_alternative<TossedBall::Flying>(ball->stage()));
    ball->grab({400, 300});
    EXPECT_TRUE(std::holds_alternative<TossedBall::Flying>(ball->stage())) << "a grab while flying";
}

// A flick: the last tenth of a second of the drag sets the velocity, in screen points a second; the release
// closes the hand.
TEST_F(TossedBallTest, AFlickThrowsTheBallWithTheTrailsVelocity) {
    at(1.3);
    ASSERT_NE(ball->hand(), nullptr);
    HandView& view = handView();
    const ScreenPoint p = handCentre();
    send(view, QEvent::MouseButtonPress, p, 10.0);
    ASSERT_TRUE(std::holds_alternative<TossedBall::Held>(ball->stage()));
    EXPECT_EQ(view.cursor().shape(), Qt::ClosedHandCursor);
    EXPECT_EQ(ball->thrown()->transform(), Matrix4::identity());
    // Moves every 10 ms, 6 points right and 3 up each, for 0.2 s: the trail keeps the last 0.1 s.
    for (int i = 1; i <= 20; ++i) send(view, QEvent::MouseMove, {p.x + 6 * i, p.y + 3 * i}, 10.0 + 0.01 * i);
    EXPECT_EQ(view.trail().size(), 11u);
    EXPECT_NEAR(view.moved(), 20 * std::hypot(6, 3), 1e-9);
    send(view, QEvent::MouseButtonRelease, {p.x + 120, p.y + 60}, 10.22);
    ASSERT_TRUE(std::holds_alternative<TossedBall::Flying>(ball->stage()));
    EXPECT_NEAR(ball->toss().velocity().x, 600, 1e-6);
    EXPECT_NEAR(ball->toss().velocity().y, 300, 1e-6);
    EXPECT_EQ(ball->hand(), nullptr) << "the hand window is gone after the release";
}

// A press and release without moving throws for the user; a flick whose pointer stood still for 0.05 s before
// the release, or whose trail spans 5 ms or less, lets the ball go with velocity 0.
TEST_F(TossedBallTest, ClicksThrowForTheUserAndStaleFlicksDropTheBall) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, Vec2>> moves; // time after the press, offset from it
        double up;
        bool thrownForTheUser;
    };
    const std::vector<Case> cases{
        {"a click", {}, 0.08, true},
        {"a wobble under 4 points", {{0.02, {1, 1}}, {0.04, {2, 2}}}, 0.05, true},
        {"held still before the release", {{0.02, {20, 0}}, {0.04, {40, 0}}}, 0.09, false},
        {"a trail of 5 ms", {{0.100, {20, 0}}, {0.105, {40, 0}}}, 0.11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        at(1.3);
        ASSERT_NE(ball->hand(), nullptr);
        HandView& view = handView();
        const ScreenPoint p = handCentre();
        const double t0 = 50;
        send(view, QEvent::MouseButtonPress, p, t0);
        for (const auto& [dt, d] : c.moves) send(view, QEvent::MouseMove, {p.x + d.x, p.y + d.y}, t0 + dt);
        const Vec2 last = c.moves.empty() ? Vec2{} : c.moves.back().second;
        send(view, QEvent::MouseButtonRelease, {p.x + last.x, p.y + last.y}, t0 + c.up);
        ASSERT_TRUE(std::holds_alternative<TossedBall::Flying>(ball->stage()));
        EXPECT_EQ(ball->hand(), nullptr);
        if (c.thrownForTheUser)
            EXPECT_GT(length(ball->toss().velocity()), 0) << "an aimed shot";
        else
            EXPECT_EQ(ball->toss().velocity(), (Vec2{0, 0}));
    }
}

// The flick's velocity from a trail: the table of the rule's edges.
TEST(HandViewFlick, VelocityFromTheTrail) {
    using Trail = std::vector<std::pair<double, ScreenPoint>>;
    struct Case {
        Trail trail;
        double up;
        Vec2 velocity;
    };
    for (const Case& c :
         {Case{{}, 1, {0, 0}}, Case{{{1, {0, 0}}}, 1.01, {0, 0}},
          Case{{{1, {0, 0}}, {1.05, {10, -5}}}, 1.06, {200, -100}}, Case{{{1, {0, 0}}, {1.05, {10, -5}}}, 1.1, {0, 0}},
          Case{{{1, {0, 0}}, {1.05, {10, -5}}}, 1.0999, {200, -100}},
          Case{{{1, {0, 0}}, {1.005, {10, 0}}}, 1.006, {0, 0}},
          Case{{{1, {0, 0}}, {1.006, {6, 0}}}, 1.007, {1000, 0}}}) {
        const Vec2 v = HandView::flick(c.trail, c.up);
        EXPECT_NEAR(v.x, c.velocity.x, 1e-6) << c.trail.size() << " entries, up at " << c.up;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-6) << c.trail.size() << " entries, up at " << c.up;
    }
}

// Held, the ball follows the pointer, kept at the offset where it was grabbed.
TEST_F(TossedBallTest, AHeldBallFollowsThePointer) {
    at(1.3);
    ASSERT_NE(ball->hand(), nullptr);
    const ScreenPoint p = handCentre();
    const Vec2 before = ball->toss().position();
    send(handView(), QEvent::MouseButtonPress, {p.x + 3, p.y - 2}, 5);
    QCursor::setPos(ScreenSpace::toQt(ScreenPoint{p.x + 43, p.y + 28}, ScreenSpace::primaryGeometry()).toPoint());
    advance(1.0 / 60);
    EXPECT_NEAR(ball->toss().position().x, before.x + 40, 1.01);
    EXPECT_NEAR(ball->toss().position().y, before.y + 30, 1.01);
    EXPECT_EQ(ball->thrown()->position(), ball->toss().position());
}

// Untouched for 2.5 s the ball is thrown for the user; it lands in the bin, which sinks with it 0.3 s after the
// toss reports it in; `done` comes once and nothing ticks after.
TEST_F(TossedBallTest, AnUntouchedBallIsThrownAndTheBinSinksWithIt) {
    at(1.3);
    ASSERT_TRUE(std::holds_alternative<TossedBall::Waiting>(ball->stage()));
    const double since = std::get<TossedBall::Waiting>(ball->stage()).since;
    at(1.21 + 2.45);
    EXPECT_TRUE(std::holds_alternative<TossedBall::Waiting>(ball->stage()));
    EXPECT_NE(ball->hand(), nullptr);
    while (std::holds_alternative<TossedBall::Waiting>(ball->stage())) advance(1.0 / 60);
    const double thrownAt = *ball->lastStepAt() - *ball->startedAt();
    EXPECT_GE(thrownAt - since, TossedBall::patience);
    EXPECT_LT(thrownAt - since, TossedBall::patience + 1.0 / 59);
    EXPECT_EQ(ball->hand(), nullptr);

    while (!ball->inSince()) advance(1.0 / 60);
    const double in = *ball->inSince();
    while (std::holds_alternative<TossedBall::Flying>(ball->stage())) advance(1.0 / 60);
    ASSERT_TRUE(std::holds_alternative<TossedBall::Leaving>(ball->stage()));
    const double leaving = std::get<TossedBall::Leaving>(ball->stage()).since;
    EXPECT_GT(leaving - in, 0.3);
    EXPECT_LT(leaving - in, 0.3 + 1.0 / 59);
    const Vec2 ballAt = ball->toss().position();
    while (stage->done == 0 && now() - startedAt < 40) advance(1.0 / 60);
    ASSERT_EQ(stage->done, 1);
    const PaperToss::Bin& bin = ball->toss().bin();
    EXPECT_NEAR(ball->binFront()->position().y, floor - (bin.height + 30), 1e-9) << "the rim 30 points down";
    EXPECT_NEAR(ball->thrown()->position().y, ballAt.y - (bin.height + 30), 1e-9);
    EXPECT_EQ(ball->link(), nullptr);
    advance(2);
    EXPECT_EQ(stage->done, 1);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

// Without a window for the canvas no hand opens: the ball waits its 2.5 s and is thrown.
TEST_F(TossedBallTest, WithoutAWindowTheBallIsThrownForTheUser) {
    int done = 0;
    const auto canvas = test::windowlessCanvas(600, 800);
    auto windowless = TossedBall::start(
        canvas.get(), test::bandedPaper(200, 260), {50, 300, 100, 130}, floor, 2, false, [&] { ++done; }, random);
    ASSERT_TRUE(windowless);
    EXPECT_EQ(windowless->toss().bounds(), (CanvasRect{0, floor, 600, 800 - floor}));
    const double start = now();
    while (!std::holds_alternative<TossedBall::Waiting>(windowless->stage())) advance(1.0 / 60);
    EXPECT_EQ(windowless->hand(), nullptr);
    while (std::holds_alternative<TossedBall::Waiting>(windowless->stage())) advance(1.0 / 60);
    EXPECT_NEAR(now() - start, 0.46 + 0.75 + 2.5, 0.05);
    EXPECT_TRUE(std::holds_alternative<TossedBall::Flying>(windowless->stage()));
}

// The bin's pictures: W = ⌊top⌋ + 4 by ⌊height⌋ + 2 pixels; at a scale of 2 every pixel is a 2 × 2 block.
TEST(TossedBallBin, BinPicturesAtScalesOneAndTwo) {
    const auto [back, front] = TossedBall::binImages(61.5, 44.25, 70.4, 1);
    ASSERT_EQ(back.size(), QSize(65, 72));
    ASSERT_EQ(front.size(), QSize(65, 72));
    test::expectGolden("tossed-ball-bin-back", back);
    test::expectGolden("tossed-ball-bin-front", front);
    const auto [back2, front2] = TossedBall::binImages(61.5, 44.25, 70.4, 2);
    ASSERT_EQ(back2.size(), QSize(130, 144));
    for (const auto& [one, two] : {std::pair{back, back2}, std::pair{front, front2}})
        for (int y = 0; y < two.height(); ++y)
            for (int x = 0; x < two.width(); ++x) ASSERT_EQ(two.pixel(x, y), one.pixel(x / 2, y / 2)) << x << ", " << y;
    // At 1.4 pixels a point the pictures are used at their size.
    EXPECT_EQ(TossedBall::binImages(61.5, 44.25, 70.4, 1.4).first, back);
}

} // namespace
