// The throw-away animations in real canvas windows on an X server, on the manual clock: at set moments what the
// server holds of the canvas, over the desktop, is what the layer toolkit renders of the same tree over the same
// desktop, and a short sequence of frames is kept for a person to look at; without a compositor the screen shows
// nothing black there. The program runs these cases once more at two pixels a point.
#include "PrintRendering/PaperModels/WordSources.h"
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerGeometry.h"
#include "Quillop/Layers/LayerPainter.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/ScreenPaper/Compositor.h"
#include "Quillop/ScreenPaper/QtScreens.h"
#include "Quillop/ScreenPaper/ScreenSpace.h"
#include "Quillop/Throwaway/BurningPaper.h"
#include "Quillop/Throwaway/HandPanel.h"
#include "Quillop/Throwaway/Shredder.h"
#include "Quillop/Throwaway/ThrowStage.h"
#include "Quillop/Throwaway/ThrownPlane.h"
#include "Quillop/Throwaway/TossedBall.h"
#include "Runtime/VirtualClock.h"
#include "WindowTesting.h"
#include "support/XTest.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace quillop {
namespace {

// A desktop with a little to see through the canvas: a dusk gradient under a faint grid.
class ThrowDesktop final : public QWidget {
public:
    ThrowDesktop() { setWindowFlag(Qt::FramelessWindowHint); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(58, 74, 112));
        sky.setColorAt(1, QColor(140, 120, 150));
        painter.fillRect(rect(), sky);
        painter.setPen(QColor(255, 255, 255, 28));
        for (int x = 0; x < width(); x += 32) painter.drawLine(x, 0, x, height());
        for (int y = 0; y < height(); y += 32) painter.drawLine(0, y, width(), y);
    }
};

// xwininfo's value of a field, such as "Absolute upper-left X".
int field(const QString& info, const QString& name) {
    for (const QString& line : info.split('\n'))
        if (line.trimmed().startsWith(name + ":")) return line.section(':', 1).trimmed().toInt();
    return -1;
}

// The pixels that differ by more than 2 levels in a channel (a compositor rounds its blending its own way).
int differing(const QImage& shown, const QImage& expected) {
    if (shown.size() != expected.size()) return expected.width() * expected.height();
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            count += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                               std::abs(qBlue(p) - qBlue(q))}) > 2;
        }
    return count;
}

class ThrowawayX11Test : public test::XTest {
protected:
    // The desktop, then a print hanging alone from the top of the screen, and its canvas over the desktop.
    void SetUp() override {
        ASSERT_TRUE(x().startCompositor());
        desktop.setGeometry(QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size()));
        ASSERT_TRUE(showAndWait(desktop));
        newStage();
    }
    // A print hanging alone from the top of the screen, and its canvas, not shown yet.
    void newStage() {
        QtScreens screens;
        stage = std::make_unique<test::ThrowStage>(*PaperSlot::of(screens.main()), test::shoppingList(9), true);
        scale = stage->scale;
    }

    // Shows the canvas (the animation already holds its layers) and takes the desktop under it.
    void showCanvas() {
        PaperPanel& panel = *stage->canvas.panel;
        const QImage desktopOnly = x().grabRoot();
        panel.orderFrontRegardless();
        ASSERT_TRUE(x().waitForViewable(panel.winId()));
        const QString info = QString::fromUtf8(x().xwininfo({"-id", QString::number(panel.winId())}).output);
        area = QRect(field(info, "Absolute upper-left X"), field(info, "Absolute upper-left Y"), field(info, "Width"),
                     field(info, "Height"));
        ASSERT_TRUE(area.isValid()) << info.toStdString();
        background = desktopOnly.copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    // Moves the manual clock on to `t` seconds after the throw and lets the window paint what the frame made.
    void at(double t) {
        clock.advance(seconds(std::max(0.0, t - toSeconds(clock.now() - thrownAt))));
        flush();
    }
    // A picture of the canvas (premultiplied, at device pixels) over the desktop that was under it.
    QImage overDesktop(QImage canvas) const {
        canvas.setDevicePixelRatio(1);
        QImage over = background;
        QPainter(&over).drawImage(0, 0, canvas);
        return over;
    }
    // The toolkit's own render of the canvas's tree as it stands now.
    QImage expected() const {
        const LayerView& view = *stage->view();
        return overDesktop(LayerPainter::render(*view.layer(), view.width(), view.height(), scale));
    }
    // What the server holds of the canvas window; once it matches the render, or the last grab after 5 s.
    QImage matchingGrab(const QImage& want) {
        QImage shown;
        test::waitUntil(
            [&] {
                shown = overDesktop(x().grabWindow(stage->canvas.panel->winId()));
                return differing(shown, want) == 0;
            },
            std::chrono::seconds(5));
        return shown;
    }
    QString name(const char* style, double t) const {
        return QString("%1-x%2-%3s").arg(style).arg(scale).arg(t, 0, 'f', 2);
    }

    // Runs the frames at `times`, keeping a grab of each; at the times in `checked` the server's pixels must be
    // the toolkit's render.
    void film(const char* style, const std::vector<double>& times, const std::vector<double>& checked) {
        for (const double t : times) {
            at(t);
            const bool check = std::find(checked.begin(), checked.end(), t) != checked.end();
            const QImage want = expected();
            const QImage shown = check ? matchingGrab(want) : overDesktop(x().grabWindow(stage->canvas.panel->winId()));
            test::saveGrab(name(style, t), shown);
            if (check) {
                EXPECT_EQ(differing(shown, want), 0) << "the canvas on the server differs at " << t << " s";
                EXPECT_GT(differing(shown, background), 1000) << "the animation shows at " << t << " s";
                test::saveGrab(name(style, t) + "-render", want);
            }
        }
    }
    // Runs frames until the animation reports (at most `limit` seconds after the throw).
    void runOut(double limit) {
        while (stage->done == 0 && toSeconds(clock.now() - thrownAt) < limit) clock.advance(seconds(1.0 / 60));
        flush();
    }

    // A ball thrown on the stage, grabbed through its hand, dragged to the left and flicked up and to the right.
    // `whileMoving` tells whether the flick reached the hand as a release while moving (the checks of the flick
    // are then made); otherwise the ball has been run out and the stage is ready for another.
    void throwGrabAndFlick(bool& whileMoving);

    VirtualClock clock;
    FrameClock frames{clock, seconds(1.0 / 60)};
    test::SeededWords random{0x5EED};
    ThrowDesktop desktop;
    std::unique_ptr<test::ThrowStage> stage;
    double scale = 1;
    Instant thrownAt;
    QRect area;
    std::unique_ptr<TossedBall> ball;
    QImage background;
};

// The print lets go of its strip (the stub slides up into the slot), then burns from the bottom up, with
// flames above the front, sparks and ash, until nothing is left.
TEST_F(ThrowawayX11Test, APrintBurnsAway) {
    thrownAt = clock.now();
    std::unique_ptr<BurningPaper> burning =
        BurningPaper::start(stage->view(), stage->picture, stage->frame, scale, stage->stub, stage->onDone(), random);
    ASSERT_TRUE(burning);
    showCanvas();
    film("fire", {0, 0.1, 0.2, 0.3, 0.45, 0.6, 0.8, 1.0, 1.3, 1.6, 2.0, 2.5, 3.0, 3.5}, {0.2, 1.0, 2.5});
    runOut(12);
    EXPECT_EQ(stage->done, 1);
    EXPECT_TRUE(burning->fire().isOut());
    // Burnt out, the canvas shows the desktop alone.
    EXPECT_EQ(differing(matchingGrab(background), background), 0);
}

// The whole strip runs through the shredder: the sheet goes down into the mouth at its bottom edge with the
// strip's lead above it, fourteen strips come out below and fall away, swaying, turning and fading.
TEST_F(ThrowawayX11Test, APrintRunsThroughTheShredder) {
    thrownAt = clock.now();
    const double pointsPerRow = 0.5;
    const int gap = std::max(1, int(std::lround(2 * scale * pointsPerRow)));
    shredPaper(stage->picture, stage->picture, true, stage->view()->layer(), gap, stage->onDone(), stage->frame,
               stage->frame.height, 6 * pointsPerRow, 220, scale, random);
    showCanvas();
    film("shredder", {0, 0.1, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.3}, {0.1, 0.6, 1.6});
    runOut(4);
    EXPECT_EQ(stage->done, 1);
    EXPECT_TRUE(stage->view()->layer()->sublayers().empty());
    EXPECT_EQ(differing(matchingGrab(background), background), 0);
}

// The window that has the keyboard focus, as the server tells it.
QString focusedWindow() {
    return QString::fromUtf8(test::XServer::shared().xdotool({"getwindowfocus"}).output).trimmed();
}

// The times, by the server's clock, of the moves that reach a widget while the left button is down, and of the
// release.
class ReceivedGesture final : public QObject {
public:
    std::vector<std::uint64_t> moves;
    std::optional<std::uint64_t> release;

    // Whether the server's times kept a release while moving: the release at most 40 ms after the last move, and
    // that move at most 80 ms after the one before. The server stamps each input as its loop reaches it, and on a
    // loaded machine it can reach one late: its times then hold a pause, which the hand takes, as it should, for
    // a ball held still and let go.
    bool whileMoving() const {
        return moves.size() >= 2 && release && *release - moves.back() <= 40 &&
               moves.back() - moves[moves.size() - 2] <= 80;
    }
    std::string told() const {
        std::string text = "moves";
        for (std::size_t i = 1; i < moves.size(); ++i) text += " +" + std::to_string(moves[i] - moves[i - 1]);
        if (release && !moves.empty()) text += ", release +" + std::to_string(*release - moves.back());
        return text + " ms";
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (move->buttons() & Qt::LeftButton) moves.push_back(move->timestamp());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            release = static_cast<QMouseEvent*>(event)->timestamp();
        }
        return false;
    }
};

void ThrowawayX11Test::throwGrabAndFlick(bool& whileMoving) {
    thrownAt = clock.now();
    const double floor = 0;
    ball = TossedBall::start(stage->view(), stage->picture, stage->frame, floor, scale, stage->stub, stage->onDone(),
                             random);
    ASSERT_TRUE(ball);
    showCanvas();
    film("ball", {0.2, 0.5, 0.7, 0.9, 1.1, 1.3}, {0.7});
    ASSERT_TRUE(std::holds_alternative<TossedBall::Waiting>(ball->stage()));
    ASSERT_NE(ball->hand(), nullptr);
    HandPanel& hand = *ball->hand();
    ASSERT_TRUE(x().waitForViewable(hand.winId()));
    // The desktop window has the focus, and keeps it.
    ASSERT_TRUE(x().xdotool({"windowfocus", "--sync", QString::number(desktop.winId())}).ok());
    const QString focusBefore = focusedWindow();
    ASSERT_EQ(focusBefore, QString::number(desktop.winId()));

    // The hand's centre in the server's pixels.
    const ScreenRect frame = hand.frame();
    const QPointF centre = ScreenSpace::toQt(ScreenPoint{frame.x + frame.width / 2, frame.y + frame.height / 2},
                                             ScreenSpace::primaryGeometry()) *
                           scale;
    const int px = int(std::lround(centre.x()));
    const int py = int(std::lround(centre.y()));
    ASSERT_TRUE(x().xdotool({"mousemove", QString::number(px), QString::number(py)}).ok());
    ASSERT_TRUE(x().xdotool({"mousedown", "1"}).ok());
    test::waitUntil([&] { return std::holds_alternative<TossedBall::Held>(ball->stage()); }, std::chrono::seconds(5));
    ASSERT_TRUE(std::holds_alternative<TossedBall::Held>(ball->stage())) << "the press grabbed the ball";
    EXPECT_EQ(focusedWindow(), focusBefore) << "the hand took the focus";
    EXPECT_NE(QApplication::activeWindow(), &hand);
    EXPECT_EQ(hand.contentView()->cursor().shape(), Qt::ClosedHandCursor);

    // The ball follows the pointer on the frames while it is held.
    ASSERT_TRUE(x().xdotool({"mousemove", QString::number(px - 40), QString::number(py)}).ok());
    test::waitUntil([&] { return ball->pointerLocation().x < frame.x + frame.width / 2 - 10; },
                    std::chrono::seconds(5));
    const Vec2 before = ball->toss().position();
    at(1.5);
    EXPECT_LT(ball->toss().position().x, before.x - 10) << "dragged to the left";
    test::saveGrab(name("ball-held", 1.5), overDesktop(x().grabWindow(stage->canvas.panel->winId())));

    // The flick: quick steps up and to the right, 12 ms apart, and the release while moving. The server spaces
    // them itself: a tool's steps on a loaded machine could come 50 ms apart, where the pointer counts as
    // stopped and the release as a drop.
    // Every move counts here: the events are handled only after the server has taken them all, when Qt would
    // merge the queued moves into the last one.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    ReceivedGesture received;
    hand.contentView()->installEventFilter(&received);
    std::vector<QPoint> flick;
    for (int step = 1; step <= 6; ++step) flick.emplace_back(px - 40 + 25 * step, py - 12 * step);
    ASSERT_TRUE(x().movesAndRelease(flick, std::chrono::milliseconds(12)));
    test::waitUntil([&] { return std::holds_alternative<TossedBall::Flying>(ball->stage()); }, std::chrono::seconds(5));
    ASSERT_TRUE(std::holds_alternative<TossedBall::Flying>(ball->stage()));
    EXPECT_EQ(ball->hand(), nullptr);
    EXPECT_EQ(focusedWindow(), focusBefore);
    ASSERT_GE(received.moves.size(), flick.size()) << "every step of the flick reached the hand";
    ASSERT_TRUE(received.release);
    whileMoving = received.whileMoving();
    if (!whileMoving) {
        std::cout << "The server's times held a pause, the flick came as a drop (" << received.told()
                  << "): thrown again\n";
        runOut(25);
        ASSERT_EQ(stage->done, 1);
        return;
    }
    EXPECT_GT(ball->toss().velocity().x, 0) << "flicked to the right (" << received.told() << ")";
    EXPECT_GT(ball->toss().velocity().y, 0) << "and up";
}

// The ball crumples while the bin rises, then hovers under the hand window. A real press on the hand grabs it
// without taking the focus from the window that has it; a real drag to the upper right and a release while
// still moving flick it that way, and the hand window goes. A flick that the server's times turned into a drop
// is thrown again, on a stage of its own, a few times at most.
TEST_F(ThrowawayX11Test, ABallIsGrabbedAndFlickedThroughTheHand) {
    bool whileMoving = false;
    for (int attempt = 1; attempt <= 4 && !whileMoving; ++attempt) {
        if (attempt > 1) {
            ball.reset();
            newStage();
        }
        ASSERT_NO_FATAL_FAILURE(throwGrabAndFlick(whileMoving));
    }
    ASSERT_TRUE(whileMoving) << "the server never kept the flick's pace";
    for (const double t : {1.6, 1.7, 1.8, 2.0})
        at(t), test::saveGrab(name("ball-flying", t), overDesktop(x().grabWindow(stage->canvas.panel->winId())));
    runOut(25);
    EXPECT_EQ(stage->done, 1);
    EXPECT_EQ(differing(matchingGrab(background), background), 0) << "the bin sank with the ball";
    ball.reset();
}

// Without a compositor the display shows a canvas's pixels as they are: at moments through the let-go and through
// each animation the screen shows nothing black where the toolkit's render of the same tree over the same desktop
// (what a compositor shows) does not, and the animation shows. The ball's hand shows the ball itself, and a press
// on it grabs the ball.
TEST_F(ThrowawayX11Test, WithoutACompositorTheAnimationsShowNoBlack) {
    ASSERT_TRUE(x().stopCompositor());
    ASSERT_TRUE(test::waitUntil([] { return !Compositor::shared().isRunning(); }));
    std::unique_ptr<BurningPaper> burning;
    std::unique_ptr<ThrownPlane> plane;
    struct Case {
        const char* style;
        std::function<void()> start;
        std::vector<double> times;
    };
    const std::vector<Case> cases{
        {"fire",
         [&] {
             burning = BurningPaper::start(stage->view(), stage->picture, stage->frame, scale, stage->stub,
                                           stage->onDone(), random);
         },
         {0.1, 0.3, 1.0, 2.0}},
        {"shredder",
         [&] {
             shredPaper(stage->picture, stage->picture, true, stage->view()->layer(),
                        std::max(1, int(std::lround(scale))), stage->onDone(), stage->frame, stage->frame.height, 3,
                        220, scale, random);
         },
         {0.1, 0.6, 1.6}},
        {"ball",
         [&] {
             ball = TossedBall::start(stage->view(), stage->picture, stage->frame, 0, scale, stage->stub,
                                      stage->onDone(), random);
         },
         {0.3, 0.9, 1.5}},
        {"plane",
         [&] {
             plane = ThrownPlane::start(stage->view(), stage->picture, stage->frame, {100, 100}, scale, stage->stub,
                                        stage->onDone(), random);
         },
         {0.3, 0.96, 2.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        newStage();
        // The desktop painted again where the last canvas was, so that what it showed is not taken for the desktop.
        ASSERT_TRUE(test::waitUntil([&] {
            flush();
            return test::blackBeyond(x().grabRoot()) == 0;
        }));
        thrownAt = clock.now();
        c.start();
        ASSERT_NO_FATAL_FAILURE(showCanvas());
        EXPECT_TRUE(stage->view()->isOpaqueOnly());
        for (const double t : c.times) {
            at(t);
            const QImage shown = x().grabRoot().copy(area);
            const QImage want = expected();
            test::saveGrab(name(c.style, t) + "-bare", shown);
            EXPECT_EQ(test::blackBeyond(shown, want), 0) << "pixels that show black at " << t << " s";
            EXPECT_GT(differing(shown, background), 1000) << "the animation shows at " << t << " s";
        }
        if (ball) {
            // Hovering under the hand: a press on the ball's centre grabs it.
            ASSERT_TRUE(std::holds_alternative<TossedBall::Waiting>(ball->stage()));
            ASSERT_NE(ball->hand(), nullptr);
            EXPECT_TRUE(ball->hand()->contentView()->isOpaqueOnly());
            const ScreenRect frame = ball->hand()->frame();
            const QPoint centre = (ScreenSpace::toQt(ScreenPoint{frame.midX(), frame.y + frame.height / 2},
                                                     ScreenSpace::primaryGeometry()) *
                                   scale)
                                      .toPoint();
            ASSERT_TRUE(x().moveAndPress(centre));
            EXPECT_TRUE(test::waitUntil([&] { return std::holds_alternative<TossedBall::Held>(ball->stage()); }))
                << "the press grabbed the ball";
            ASSERT_TRUE(x().xdotool({"mouseup", "1"}).ok());
            EXPECT_TRUE(test::waitUntil([&] { return !std::holds_alternative<TossedBall::Held>(ball->stage()); }));
        }
        runOut(40);
        EXPECT_EQ(stage->done, 1);
        EXPECT_EQ(test::blackBeyond(x().grabRoot().copy(area), background), 0);
        burning.reset();
        plane.reset();
        ball.reset();
    }
}

// The fold of an untorn sheet, grabbed from the real canvas window at four instants: inside the folded outline
// every pixel is paper (opaque), so no hairline of the desktop shows between neighbouring facets. The flight
// follows.
TEST_F(ThrowawayX11Test, APlaneFoldsWithoutGapsAndFliesOff) {
    thrownAt = clock.now();
    // Paper without torn edges: inside the outline nothing of the picture itself is see-through.
    stage->picture = test::bandedPaper(stage->picture->width(), stage->picture->height());
    std::unique_ptr<ThrownPlane> plane = ThrownPlane::start(stage->view(), stage->picture, stage->frame, {100, 100},
                                                            scale, stage->stub, stage->onDone(), random);
    ASSERT_TRUE(plane);
    showCanvas();
    const LayerView& view = *stage->view();
    for (const double t : {0.5, 0.96, 1.4, 1.96}) {
        at(t);
        const QImage want = expected();
        const QImage shown = matchingGrab(want);
        EXPECT_EQ(differing(shown, want), 0) << "the canvas on the server differs at " << t << " s";
        test::saveGrab(name("plane", t), shown);
        const QImage canvas = x().grabWindow(stage->canvas.panel->winId()).convertToFormat(QImage::Format_ARGB32);
        // The folded outline: every facet's own corners (not the widened masks) at device pixels.
        QImage outline(canvas.size(), QImage::Format_Grayscale8);
        outline.fill(0);
        {
            QPainter painter(&outline);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            const QTransform toView = toSuperlayer(view.layer()->model()) * LayerPainter::viewFlip(view.height()) *
                                      QTransform::fromScale(scale, scale);
            for (std::size_t i = 0; i < plane->facets().size(); ++i) {
                QPolygonF corners;
                for (const Vec2& c : plane->plane().facets()[i].corners) corners << QPointF(c.x, c.y);
                painter.drawPolygon((toSuperlayer(plane->facets()[i].layer->model()) * toView).map(corners));
            }
        }
        int inside = 0;
        int clear = 0;
        // Two pixels in from the outline's edge, where its own smoothing ends.
        for (int y = 2; y < outline.height() - 2; ++y)
            for (int x = 2; x < outline.width() - 2; ++x) {
                bool deep = true;
                for (int dy = -2; dy <= 2 && deep; ++dy)
                    for (int dx = -2; dx <= 2 && deep; ++dx) deep = outline.pixelColor(x + dx, y + dy).value() > 0;
                if (!deep) continue;
                ++inside;
                clear += qAlpha(canvas.pixel(x, y)) < 255;
            }
        EXPECT_GT(inside, 1000) << t;
        EXPECT_EQ(clear, 0) << "see-through pixels inside the folded outline at " << t << " s";
    }
    film("plane-flight", {2.2, 2.5, 3.0, 3.5, 4.0}, {2.5});
    runOut(40);
    EXPECT_EQ(stage->done, 1);
    EXPECT_EQ(differing(matchingGrab(background), background), 0);
}

} // namespace
} // namespace quillop
