// Desktop pins on a real X server with a compositor: a pin is a managed window below the others, on every
// workspace, that takes no focus; a drag by the real pointer shows the click-through swing in its place and the
// release keeps the pin on the screen; and two pins, one turned, show their sheets' pixels. Without a compositor
// a pin shows nothing black, at rest or swinging.
//
// The pins' time is virtual: it runs a frame at each look of a case's waits, and a frame at each step of the
// pointer, so that a drag is as fast, and the sheet swings as far, however fast the machine runs the steps.
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "Quillop/Layers/DisplayLink.h"
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/Pins/PinPanel.h"
#include "Quillop/Pins/PinView.h"
#include "Quillop/Pins/Pins.h"
#include "Quillop/Pins/Swing.h"
#include "Quillop/ScreenPaper/Compositor.h"
#include "Runtime/VirtualClock.h"
#include "Runtime/WorkPool.h"
#include "WindowTesting.h"
#include "support/WindowChanges.h"
#include "support/XTest.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <semaphore>
#include <utility>

namespace quillop {
namespace {

PrintJob checks(int rows, std::string title);

class PinsX11Test : public test::XTest {
protected:
    // A compositor and a plain desktop under the pins, which are stored in a folder of the test's own.
    void SetUp() override {
        test::XTest::SetUp();
        ASSERT_TRUE(x().startCompositor());
        desktop.setGeometry(0, 0, x().size().width(), x().size().height());
        ASSERT_TRUE(showAndWait(desktop));
        pins = std::make_unique<Pins>(folder.path(), frames);
    }
    void TearDown() override {
        pins.reset();
        test::XTest::TearDown();
    }

    // Waits in real time, bounded, until `condition` holds, the pins' time a frame on at each look: their
    // animations, timers and paints run as the case waits.
    template <typename Condition>
    bool until(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return test::waitUntil(
            [&] {
                time.advance(frames.interval());
                return condition();
            },
            limit);
    }
    bool viewable(test::XWindow window) {
        return until([&] { return x().isViewable(window); });
    }

    // The pointer, through the X server, with this process's events delivered after it.
    static void pointer(const QStringList& arguments) {
        ASSERT_TRUE(x().xdotool(arguments).ok());
        test::waitUntil([] { return true; });
    }
    // One step of the pointer, with the left button held or not, through the X server, that returns once this
    // process has taken its event, a frame of the pins' time later: a pin reads where the pointer is when it handles
    // the event, so the next step must not come first, and a drag's speed is its steps' length a frame.
    void move(int x, int y) { step({"mousemove", QString::number(x), QString::number(y)}, QEvent::MouseMove, {x, y}); }
    void press() { step({"mousedown", "1"}, QEvent::MouseButtonPress, at); }
    // The pointer onto a pin and the press there at once: a pointer that rests on a pin zooms it in after a
    // moment, and a press after that would drag the zoomed pin.
    void pressAt(int x, int y) {
        mouse.taken.clear();
        at = {x, y};
        ASSERT_TRUE(this->x().moveAndPress(at));
        EXPECT_TRUE(test::waitUntil([&] { return mouse.took(QEvent::MouseButtonPress, at); })) << "the press";
        time.advance(frames.interval());
    }
    void release() { step({"mouseup", "1"}, QEvent::MouseButtonRelease, at); }
    void step(const QStringList& arguments, QEvent::Type type, QPoint where) {
        mouse.taken.clear();
        at = where;
        ASSERT_TRUE(x().xdotool(arguments).ok());
        EXPECT_TRUE(test::waitUntil([&] { return mouse.took(type, where); })) << arguments.join(' ').toStdString();
        time.advance(frames.interval());
    }

    // What a drag's last step left: how far the sheet turned, at most, in the frames after it with the pointer held
    // still, until it had come halfway back; and the screen at that frame.
    struct Turn {
        double most = 0;
        QImage screen;
    };
    Turn swingOut(const PinPanel& panel) {
        Turn turn;
        for (int frame = 0; frame < 120; ++frame) {
            time.advance(frames.interval());
            const Swing* swing = panel.swing();
            const double angle = swing != nullptr ? std::abs(swing->motion().angle) : 0;
            if (angle > turn.most) {
                turn.most = angle;
                // The frame's pixels on the server first.
                flush();
                turn.screen = x().grabRoot();
            } else if (angle < turn.most / 2) {
                break;
            }
        }
        return turn;
    }

    // A pin of a print of checks hung with its pin head 100 pixels below the middle of the screen's top, the pointer
    // away from it, once it shows; null (failing the case) otherwise.
    PinPanel* hang(int rows, std::string title) {
        EXPECT_TRUE(x().xdotool({"mousemove", "5", "795"}).ok());
        if (!pins->pin(checks(rows, std::move(title)), Date{}, ScreenPoint{640, 700}, std::nullopt)) {
            ADD_FAILURE() << "not pinned";
            return nullptr;
        }
        PinPanel* panel = pins->panels().begin()->second.get();
        EXPECT_TRUE(viewable(panel->winId()));
        return panel;
    }

    // A pin hung as `hang` does once the compositor has stopped, and shown whole (its fade in over); null (failing
    // the case) otherwise.
    PinPanel* hangWithoutCompositor(int rows, std::string title) {
        EXPECT_TRUE(x().stopCompositor());
        EXPECT_TRUE(until([] { return !Compositor::shared().isRunning(); }));
        PinPanel* panel = hang(rows, std::move(title));
        if (panel != nullptr) {
            EXPECT_TRUE(until([&] { return !panel->view()->layer()->hasAnimation("fade"); }));
        }
        return panel;
    }

    // Counts the presses that reach the object it filters (the desktop, below a window that lets clicks through).
    struct Presses : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            taken += event->type() == QEvent::MouseButtonPress;
            return false;
        }
        int taken = 0;
    };

    // The mouse events this process has taken, with where on the screen they happened.
    struct MouseEvents : QObject {
        MouseEvents() { qApp->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override {
            const QEvent::Type type = event->type();
            if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
                taken.emplace_back(type, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return false;
        }
        bool took(QEvent::Type type, QPoint where) const {
            return std::find(taken.begin(), taken.end(), std::pair{type, where}) != taken.end();
        }
        std::vector<std::pair<QEvent::Type, QPoint>> taken;
    } mouse;
    QPoint at;

    // Every thread of the work pool, held until `letGo` or the end.
    struct HeldPool {
        HeldPool() {
            for (int i = 0; i < threads; ++i)
                workPool().start([this] {
                    ++holding;
                    // Bounded, so that the case ends (failing) should the pool be waited for.
                    (void)go.try_acquire_for(std::chrono::seconds(20));
                });
        }
        HeldPool(const HeldPool&) = delete;
        HeldPool& operator=(const HeldPool&) = delete;
        ~HeldPool() { letGo(); }
        bool held() {
            return test::waitUntil([&] { return holding.load() == threads; });
        }
        void letGo() {
            if (std::exchange(letGone, true)) return;
            go.release(threads);
            workPool().waitForDone();
        }
        const int threads = workPool().maxThreadCount();
        std::counting_semaphore<> go{0};
        std::atomic<int> holding{0};
        bool letGone = false;
    };

    // The case of a window growing for a zoom, below, once more after a zoom in and out if `zoomedBefore`.
    void growForZoomWithNothingMoving(bool zoomedBefore);

    test::Desktop desktop;
    VirtualClock time;
    FrameClock frames{time, seconds(1.0 / 60)};
    QTemporaryDir folder;
    std::unique_ptr<Pins> pins;
};

PrintJob checks(int rows, std::string title) {
    std::vector<Scanline> lines;
    for (int i = 0; i < rows; ++i) lines.emplace_back([i](int x) { return ((x / 8) + (i / 8)) % 2 == 0 && x > 40; });
    return PrintJob{std::move(title), std::move(lines), PrintSource::api, std::nullopt, std::nullopt};
}

TEST_F(PinsX11Test, APinStaysOnTheDesktopAndSwingsWhileTheRealPointerDragsIt) {

    Pins& pins = *this->pins;
    ASSERT_TRUE(pins.pin(checks(100, "Groceries"), Date{}, std::nullopt, std::nullopt));
    PinPanel& panel = *pins.panels().begin()->second;
    const test::XWindow window = panel.winId();
    ASSERT_TRUE(viewable(window));

    // At the first default place of the 1280 × 800 screen: its top right corner 24 points in.
    EXPECT_EQ(panel.anchor(), (ScreenPoint{1280 - 141, 800 - 24}));
    EXPECT_EQ(panel.geometry(), QRect(1022, 24, 234, 92));
    const QString info = QString::fromUtf8(x().xwininfo({"-id", QString::number(window)}).output);
    EXPECT_EQ(test::windowField(info, "Override Redirect State"), "no") << "the window manager keeps it";
    const QString states = x().property(window, "_NET_WM_STATE").value_or(QString());
    EXPECT_TRUE(states.contains("_NET_WM_STATE_BELOW")) << states.toStdString();
    EXPECT_TRUE(states.contains("_NET_WM_STATE_STICKY")) << states.toStdString();
    EXPECT_TRUE(states.contains("_NET_WM_STATE_SKIP_TASKBAR")) << states.toStdString();
    EXPECT_EQ(x().property(window, "_NET_WM_DESKTOP").value_or(QString()), "4294967295");
    const QString hints = QString::fromUtf8(x().run("xprop", {"-id", QString::number(window), "WM_HINTS"}).output);
    EXPECT_TRUE(hints.contains("Client accepts input or input focus: False")) << hints.toStdString();

    // An idle swing window shows nothing, beside the pin, and a click there reaches the desktop below it.
    Presses presses;
    desktop.installEventFilter(&presses);
    QImage screen;
    const auto showsNothing = [&](const PaperPanel& swing, const char* name) {
        SCOPED_TRACE(name);
        // Left and right within the window's part of the screen, at the pin's height.
        const QRect idle = swing.geometry() & QRect(QPoint(0, 0), x().size());
        const QPoint left(idle.left() + 2, panel.geometry().top() + 60), right(idle.right() - 2, left.y());
        for (const QPoint point : {left, right})
            ASSERT_TRUE(idle.contains(point) && !panel.geometry().contains(point))
                << point.x() << " in " << idle.left() << ".." << idle.right();
        EXPECT_TRUE(until([&] {
            screen = x().grabRoot();
            return screen.pixelColor(left) == test::Desktop::colour() &&
                   screen.pixelColor(right) == test::Desktop::colour();
        })) << "an idle swing window shows nothing";
        test::saveGrab(name, screen);
        presses.taken = 0;
        move(left.x(), left.y());
        press();
        release();
        EXPECT_EQ(presses.taken, 1) << "the click on the desktop where the idle swing window lies reaches the desktop";
    };

    // Hung, the pin shows with the swings' window ready for its largest swing: shown, empty.
    ASSERT_TRUE(until([] { return Swing::keptWindow() != nullptr && Swing::keptWindow()->isVisible(); }));
    QPointer<PaperPanel> swing = Swing::keptWindow();
    const test::XWindow kept = swing->winId();
    ASSERT_TRUE(viewable(kept));
    const ScreenSize largest = Swing::largestWindowSize(panel.widestFrame());
    const QSize ready = swing->size();
    EXPECT_EQ(ready, QSize(int(largest.width), int(largest.height)));
    showsNothing(*swing, "ready");

    // Pressed 8 points below its top and dragged 50 points to the left: the swing takes the pin's place, in the
    // window made ready, which keeps its size and stays mapped.
    std::optional<test::WindowChanges> changes;
    changes.emplace(*swing);
    pressAt(1139, 32);
    for (int x = 1137; x >= 1089; x -= 2) move(x, 32);
    ASSERT_TRUE(panel.swing() != nullptr && panel.alpha() == 0);
    EXPECT_EQ(&panel.swing()->window(), swing.data());
    EXPECT_TRUE(x().isViewable(swing->winId()));
    EXPECT_TRUE(swing->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(panel.anchor(), (ScreenPoint{1089, 776}));
    // Up to the screen's top edge: the pin follows the pointer above it.
    for (int y = 30; y >= 0; y -= 2) move(1089, y);
    EXPECT_EQ(panel.anchor(), (ScreenPoint{1089, 808}));
    // Quickly to the left: the sheet swings.
    for (int x = 1069; x >= 909; x -= 20) move(x, 0);
    const Turn turn = swingOut(panel);
    test::saveGrab("swinging", turn.screen);
    EXPECT_GT(turn.most, 0.02);

    release();
    // Released with its top above the screen: it comes back down to the top, and the store holds that.
    EXPECT_EQ(panel.anchor(), (ScreenPoint{909, 800}));
    EXPECT_EQ(pins.board().pins().front().anchor, (ScreenPoint{909, 800}));
    ASSERT_TRUE(until([&] { return panel.swing() == nullptr; }));
    EXPECT_EQ(panel.alpha(), 1);
    // The swing's window stays for the next swing, with nothing on it, as large and as mapped as it was made.
    ASSERT_TRUE(swing);
    EXPECT_TRUE(until([&] { return swing->contentView()->layer()->sublayers().empty(); }));
    EXPECT_EQ(changes->taken, 0) << "the swing resized, hid or showed its window";
    EXPECT_EQ(swing->size(), ready);
    EXPECT_EQ(swing->winId(), kept);
    // The pointer rests on the pin it let go, which zooms in after a moment: away from it, it is at rest.
    move(909, 400);
    EXPECT_TRUE(until([&] { return panel.geometry() == QRect(909 - 117, 0, 234, 92); }))
        << panel.geometry().x() << "," << panel.geometry().y() << " " << panel.geometry().width() << "x"
        << panel.geometry().height();
    showsNothing(*swing, "released");
    desktop.removeEventFilter(&presses);

    // The next drag swings the sheet in the same window, shaped to it again.
    pressAt(909, 8);
    for (int x = 907; x >= 869; x -= 2) move(x, 8);
    ASSERT_TRUE(panel.swing() != nullptr && panel.alpha() == 0);
    EXPECT_EQ(&panel.swing()->window(), swing.data());
    EXPECT_TRUE(until([&] {
        screen = x().grabRoot();
        return screen.pixelColor(869, 40) != test::Desktop::colour() &&
               screen.pixelColor(869 - 150, 40) == test::Desktop::colour();
    })) << "the sheet shows again under the pointer, and only the sheet";
    test::saveGrab("swinging-again", screen);
    release();
    ASSERT_TRUE(until([&] { return panel.swing() == nullptr; }));
}

// A print far longer than the screen, pinned: the sheet is shortened to the screen's height, and its window lies
// wholly on the screen, no taller than its visible part, so that it catches no clicks where nothing shows. The
// sheet's paper fills the window down to its bottom row.
TEST_F(PinsX11Test, APinLongerThanTheScreenLiesWithinIt) {
    ASSERT_TRUE(x().xdotool({"mousemove", "5", "795"}).ok());
    Pins& pins = *this->pins;
    ASSERT_TRUE(pins.pin(checks(65535, "Long"), Date{}, ScreenPoint{400, 700}, std::nullopt));
    PinPanel& panel = *pins.panels().begin()->second;
    const test::XWindow window = panel.winId();
    ASSERT_TRUE(viewable(window));
    const QString info = QString::fromUtf8(x().xwininfo({"-id", QString::number(window)}).output);
    const QRect onScreen(test::windowField(info, "Absolute upper-left X").toInt(),
                         test::windowField(info, "Absolute upper-left Y").toInt(),
                         test::windowField(info, "Width").toInt(), test::windowField(info, "Height").toInt());
    const QRect screen(QPoint(0, 0), x().size());
    EXPECT_TRUE(screen.contains(onScreen)) << info.toStdString();
    EXPECT_EQ(onScreen.width(), 234);
    EXPECT_GE(onScreen.height(), screen.height() - 60) << "as tall as the visible part of the screen";

    // The window's own pixels: clear beside the sheet at its top, the sheet opaque near its bottom.
    QImage own;
    EXPECT_TRUE(until([&] {
        own = x().grabWindow(window);
        return own.size() == onScreen.size() && qAlpha(own.pixel(own.width() / 2, own.height() - 20)) == 255;
    })) << "the sheet shows down to the window's bottom";
    EXPECT_EQ(qAlpha(own.pixel(0, 0)), 0);
    test::saveGrab("long-pin", x().grabRoot());
}

// A long pin shows once the X server holds its swings' window at its whole size, so that no grab waits for the
// server to make it; the window is painted once, all of it, while nothing moves, so that no swing waits for its
// memory: the screen shows nothing of it meanwhile, around the pin, and the clicks there still reach the desktop.
TEST_F(PinsX11Test, TheSwingsWindowIsPaintedAheadShowingNothing) {
    ASSERT_TRUE(x().xdotool({"mousemove", "5", "795"}).ok());
    // Every part of the swings' window that was painted a part at a time. (Qt paints a new window whole once,
    // which its empty shape clips to nothing.)
    struct Paints : QObject {
        Paints() { qApp->installEventFilter(this); }
        bool eventFilter(QObject* watched, QEvent* event) override {
            const PaperPanel* kept = Swing::keptWindow();
            if (event->type() != QEvent::Paint || kept == nullptr || watched != kept->contentView()) return false;
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            if (region != QRegion(kept->contentView()->rect())) painted += region;
            return false;
        }
        QRegion painted;
    } paints;
    // The size of the swings' window on the X server as the pin shows (none when there is none).
    struct Shows : QObject {
        Shows() { qApp->installEventFilter(this); }
        bool eventFilter(QObject* watched, QEvent* event) override {
            const PaperPanel* kept = Swing::keptWindow();
            if (event->type() != QEvent::Show || qobject_cast<PinPanel*>(watched) == nullptr || kept == nullptr ||
                !kept->testAttribute(Qt::WA_WState_Created))
                return false;
            const QString info =
                QString::fromUtf8(test::XServer::shared().xwininfo({"-id", QString::number(kept->winId())}).output);
            keptThen = QSize(test::windowField(info, "Width").toInt(), test::windowField(info, "Height").toInt());
            return false;
        }
        QSize keptThen;
    } shows;
    Pins& pins = *this->pins;
    ASSERT_TRUE(pins.pin(checks(65535, "Long"), Date{}, ScreenPoint{400, 700}, std::nullopt));
    PinPanel& panel = *pins.panels().begin()->second;
    ASSERT_TRUE(viewable(panel.winId()));
    ASSERT_TRUE(until([] { return Swing::keptWindow() != nullptr && Swing::keptWindow()->isVisible(); }));
    const QPointer<PaperPanel> kept = Swing::keptWindow();
    const QRect whole = kept->contentView()->rect();
    const ScreenSize largest = Swing::largestWindowSize(panel.widestFrame());
    EXPECT_EQ(whole.size(), QSize(int(largest.width), int(largest.height)));
    EXPECT_EQ(shows.keptThen, whole.size() * kept->devicePixelRatio())
        << "the pin shows once the display holds the swings' window whole";

    // The screen, looked at again and again while the window is painted: every 20th pixel of the window's part
    // of it, away from the pin, shows the desktop.
    const QRect around = kept ? kept->geometry() & QRect(QPoint(0, 0), x().size()) : QRect();
    QImage screen, wrong;
    int looks = 0;
    const bool done = until(
        [&] {
            screen = x().grabRoot();
            ++looks;
            const QRect pin = panel.geometry().adjusted(-2, -2, 2, 2);
            for (int y = around.top(); y <= around.bottom() && wrong.isNull(); y += 20)
                for (int x = around.left(); x <= around.right(); x += 20)
                    if (!pin.contains(x, y) && screen.pixelColor(x, y) != test::Desktop::colour()) {
                        ADD_FAILURE() << "the swings' window shows at " << x << "," << y << " at look " << looks;
                        wrong = screen;
                        break;
                    }
            return (QRegion(whole) - paints.painted).isEmpty();
        },
        std::chrono::seconds(30));
    if (!wrong.isNull()) test::saveGrab("painted-ahead-shows", wrong);
    EXPECT_TRUE(done) << "painted: " << paints.painted.boundingRect().height() << " of " << whole.height()
                      << " points down";
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->contentView()->rect(), whole) << "the window kept its size";
    test::saveGrab("painted-ahead", screen);

    // A click beside the pin, on the window, reaches the desktop below it.
    Presses presses;
    desktop.installEventFilter(&presses);
    const QPoint beside(panel.geometry().right() + 40, panel.geometry().center().y());
    ASSERT_TRUE(around.contains(beside));
    move(beside.x(), beside.y());
    press();
    release();
    desktop.removeEventFilter(&presses);
    EXPECT_EQ(presses.taken, 1);
}

// A pin hung while another animation runs on shows within a moment all the same, before the swings' window is
// made, which waits for a turn that no animation holds; a pin unpinned before it showed never shows.
TEST_F(PinsX11Test, APinHungWhileAnotherAnimationRunsShowsAndOneUnpinnedFirstNeverDoes) {
    Pins& pins = *this->pins;
    int frames = 0;
    auto other = std::make_unique<DisplayLink>([&](const DisplayLink::Frame&) { ++frames; });
    ASSERT_TRUE(pins.pin(checks(1500, "Meanwhile"), Date{}, ScreenPoint{400, 700}, std::nullopt));
    PinPanel& panel = *pins.panels().begin()->second;
    EXPECT_FALSE(panel.isVisible()) << "shown before its swings' window was ready";
    ASSERT_TRUE(pins.pin(checks(100, "Gone"), Date{}, ScreenPoint{800, 700}, std::nullopt));
    const QUuid gone = pins.board().pins().back().id;
    const QPointer<PinPanel> goneFirst = pins.panel(gone);
    ASSERT_TRUE(goneFirst);
    const test::XWindow goneWindow = goneFirst->winId();
    pins.unpin(gone);

    ASSERT_TRUE(viewable(panel.winId()));
    EXPECT_GT(frames, 0) << "the other animation ran meanwhile";
    EXPECT_EQ(Swing::keptWindow(), nullptr) << "the swings' window made while another animation ran";
    EXPECT_FALSE(x().isViewable(goneWindow)) << "an unpinned pin showed";

    // Once the other animation is over, the swings' window is made, as large as the pin's largest swing.
    other.reset();
    const ScreenSize largest = Swing::largestWindowSize(panel.widestFrame());
    EXPECT_TRUE(until([&] {
        const PaperPanel* kept = Swing::keptWindow();
        return kept != nullptr && kept->isVisible() && kept->size() == QSize(int(largest.width), int(largest.height));
    }));
    EXPECT_FALSE(goneFirst && goneFirst->isVisible()) << "an unpinned pin showed";
}

// A pin zooms inside a window that takes the zoomed size at once: what the growing sheet does not cover yet shows
// the desktop.
TEST_F(PinsX11Test, AZoomingPinShowsOnlyItsSheet) {
    PinPanel* hung = hang(400, "Note");
    ASSERT_NE(hung, nullptr);
    PinPanel& panel = *hung;
    const QRect rest = panel.geometry();
    move(640, rest.top() + 20);
    // The zoom in under way, its time held there: the sheet wider than at rest, and shorter than its window, whose
    // lower corners it leaves.
    ASSERT_TRUE(until([&] {
        return panel.isResizing() && panel.zoom() == 2 && panel.sheetFrame().width > rest.width() + 16 &&
               panel.sheetFrame().height + 4 < panel.frame().height;
    }));
    const QRect window = panel.geometry();
    // Once the screen shows the sheet as far as it has grown: its paper beyond the sheet at rest.
    const QPoint paper(int(640 - panel.sheetFrame().width / 2) + 6, rest.top() + 40);
    QImage screen;
    EXPECT_TRUE(test::waitUntil([&] {
        flush();
        screen = x().grabRoot();
        return !screen.isNull() && screen.pixelColor(paper) != test::Desktop::colour();
    })) << "the zooming sheet shows";
    test::saveGrab("zooming", screen);
    EXPECT_GT(window.width(), rest.width()) << "the window has the zoomed size at once";
    const QPoint corner(window.left() + 2, window.bottom() - 2);
    const QPoint desktop(x().size().width() - 20, corner.y());
    EXPECT_EQ(screen.pixel(corner), screen.pixel(desktop)) << "the window shows nothing beside the sheet";
    ASSERT_TRUE(until([&] { return panel.zoom() == 2 && !panel.isResizing(); }));
    test::saveGrab("zoomed", x().grabRoot());
}

// While the pointer rests on a pin before its zoom, the window grows for the zoom, on the display first and then in
// Qt, whose new memory for it is made ready on the work pool before it paints again. With the pool held, the grown
// window waits there, showing what the display kept of it: the sheet where it was, and the desktop around it.
void PinsX11Test::growForZoomWithNothingMoving(bool zoomedBefore) {
    PinPanel* hung = hang(400, "Note");
    ASSERT_NE(hung, nullptr);
    PinPanel& panel = *hung;
    const QRect rest = panel.geometry();
    // Once it has faded in.
    ASSERT_TRUE(until([&] { return !panel.view()->layer()->hasAnimation("fade"); }));
    flush();
    const QImage before = x().grabRoot();
    ASSERT_FALSE(before.isNull());
    if (zoomedBefore) {
        move(640, rest.top() + 20);
        ASSERT_TRUE(until([&] { return panel.zoom() == 2 && !panel.isResizing(); }));
        move(5, 795);
        // Back at rest, as the screen showed it before.
        EXPECT_TRUE(until([&] {
            return panel.zoom() == 1 && !panel.isResizing() && panel.geometry() == rest && panel.updatesEnabled() &&
                   x().grabRoot() == before;
        }));
    }

    HeldPool pool;
    ASSERT_TRUE(pool.held());
    move(640, rest.top() + 20);
    const bool grew = until([&] { return panel.geometry() != rest; });
    const QRect window = panel.geometry();
    const bool waiting = !panel.updatesEnabled();
    const QImage grown = x().grabRoot();
    pool.letGo();
    ASSERT_TRUE(grew);
    EXPECT_TRUE(waiting) << "the window paints only once its memory is ready";
    EXPECT_EQ(panel.zoom(), 1);
    EXPECT_GT(window.width(), rest.width());
    ASSERT_FALSE(grown.isNull());
    test::saveGrab("grown-waiting", grown);
    int moved = 0;
    for (int y = window.top(); y <= window.bottom(); ++y)
        for (int x = window.left(); x <= window.right(); ++x) moved += before.pixel(x, y) != grown.pixel(x, y);
    EXPECT_EQ(moved, 0) << "pixels that changed in the grown window's place";
    EXPECT_EQ(test::blackBeyond(grown), 0) << "pixels that show black";

    ASSERT_TRUE(until([&] { return panel.zoom() == 2 && !panel.isResizing(); }));
    EXPECT_TRUE(panel.updatesEnabled());
    EXPECT_EQ(panel.geometry(), window) << "the zoom took the window as it had grown";
}

TEST_F(PinsX11Test, APinsWindowGrowsForItsZoomWithNothingMovingOnTheScreen) {
    growForZoomWithNothingMoving(false);
}

// Without a compositor too, where the window shows only its opaque pixels, after a zoom in and out: the display moves
// them and their shape together. What the sheet leaves clear (the torn edge's teeth, the pin head's shadow) shows
// the desktop meanwhile, not black nor what the display kept there of the zoomed sheet.
TEST_F(PinsX11Test, WithoutACompositorAPinsWindowGrowsForItsZoomWithNothingMovingOnTheScreen) {
    ASSERT_TRUE(x().stopCompositor());
    ASSERT_TRUE(until([] { return !Compositor::shared().isRunning(); }));
    growForZoomWithNothingMoving(true);
}

// The swings' window grows for a longer pin with its new memory readied on the work pool, and paints nothing until
// then: the longer pin shows once the window is ready, and a swing that begins meanwhile has a window of its own.
TEST_F(PinsX11Test, TheSwingsWindowGrowsWithItsMemoryReadiedOnTheWorkPool) {
    PinPanel* first = hang(100, "First");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(until([] { return Swing::keptWindow() != nullptr && Swing::keptWindow()->isVisible(); }));
    const QPointer<PaperPanel> kept = Swing::keptWindow();
    const QSize small = kept->size();

    HeldPool pool;
    ASSERT_TRUE(pool.held());
    ASSERT_TRUE(pins->pin(checks(1500, "Longer"), Date{}, ScreenPoint{1000, 700}, std::nullopt));
    const QPointer<PinPanel> longer = pins->panel(pins->board().pins().back().id);
    ASSERT_TRUE(longer);
    const bool grew = until([&] { return kept && kept->size() != small; });
    const bool waiting = kept && !kept->updatesEnabled();
    const bool hidden = longer && !longer->isVisible();
    // Meanwhile the grown window shows nothing: every 20th pixel of its part of the screen, away from the first pin,
    // shows the desktop.
    const QImage screen = x().grabRoot();
    const QRect around = kept ? kept->geometry() & QRect(QPoint(0, 0), x().size()) : QRect();
    const QRect pin = first->geometry().adjusted(-2, -2, 2, 2);
    int shown = 0;
    for (int y = around.top(); y <= around.bottom(); y += 20)
        for (int x = around.left(); x <= around.right(); x += 20)
            shown += !pin.contains(x, y) && screen.pixelColor(x, y) != test::Desktop::colour();
    test::saveGrab("grown-waiting", screen);
    // The first pin dragged meanwhile.
    const QRect at = first->geometry();
    pressAt(at.center().x(), at.top() + 8);
    for (int x = at.center().x() - 2; x >= at.center().x() - 40; x -= 2) move(x, at.top() + 8);
    const bool swung = first->swing() != nullptr;
    const PaperPanel* own = swung ? &first->swing()->window() : nullptr;
    release();
    pool.letGo();
    ASSERT_TRUE(grew);
    EXPECT_TRUE(waiting) << "the grown window paints only once its memory is ready";
    EXPECT_EQ(shown, 0) << "pixels that the grown window showed";
    EXPECT_TRUE(hidden) << "the longer pin showed before the swings' window was ready for it";
    ASSERT_TRUE(swung);
    EXPECT_NE(own, kept.data()) << "the swing showed in the window whose memory was being readied";

    ASSERT_TRUE(longer);
    ASSERT_TRUE(viewable(longer->winId()));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->updatesEnabled());
    const ScreenSize largest = Swing::largestWindowSize(longer->widestFrame());
    EXPECT_EQ(kept->size(), QSize(int(largest.width), int(largest.height)));
}

// A print longer than the screen, zoomed in under the pointer and then dragged: its swing shows the part of the
// sheet that its window showed, turned, and once the pointer holds still, upright down to the screen's bottom.
TEST_F(PinsX11Test, ALongZoomedPinSwingsTheWholePartItShows) {
    PinPanel* hung = hang(65535, "Long");
    ASSERT_NE(hung, nullptr);
    PinPanel& panel = *hung;
    const int top = panel.geometry().top();
    move(640, top + 20);
    ASSERT_TRUE(until([&] { return panel.zoom() == 2 && !panel.isResizing(); }));
    ASSERT_GT(panel.view()->paper()->frame().height, panel.frame().height) << "only its top shows";

    press();
    for (int x = 636; x >= 620; x -= 4) move(x, top + 20);
    for (int x = 600; x >= 400; x -= 20) move(x, top + 20);
    const Turn turn = swingOut(panel);
    test::saveGrab("swinging", turn.screen);
    ASSERT_GT(turn.most, 0.02);

    // Held still, the sheet comes upright under the pointer.
    ASSERT_TRUE(until([&] {
        return panel.swing() != nullptr && std::abs(panel.swing()->motion().angle) < 0.002 &&
               std::abs(panel.swing()->motion().spin) < 0.02;
    }));
    const PaperPanel& swing = panel.swing()->window();
    const CanvasRect sheet = panel.swing()->sheet()->frame();
    // The sheet's centre column on the screen's bottom row, and the desktop far to its right.
    const QPoint bottom(swing.geometry().left() + int(sheet.midX()), x().size().height() - 2);
    const QPoint desktop(x().size().width() - 20, bottom.y());
    QImage screen;
    EXPECT_TRUE(until([&] {
        screen = x().grabRoot();
        return !screen.isNull() && screen.pixel(bottom) != screen.pixel(desktop);
    })) << "the sheet shows down to the screen's bottom";
    test::saveGrab("upright", screen);
    release();
    EXPECT_TRUE(until([&] { return panel.swing() == nullptr; }));
    // The program ends while the swing's window lingers: the application takes it away, and nothing after it.
}

// Two pins, one turned a quarter clockwise: at one pixel a point each shows its sheet halved, pixel for pixel
// (the pin head aside), over the desktop.
TEST_F(PinsX11Test, TwoPinsOneTurnedShowTheirSheets) {
    ASSERT_TRUE(x().xdotool({"mousemove", "5", "795"}).ok());

    Pins& pins = *this->pins;
    ASSERT_TRUE(pins.pin(checks(240, "Shopping"), Date{}, ScreenPoint{400, 700}, std::nullopt));
    ASSERT_TRUE(pins.pin(checks(180, "Turned"), Date{}, ScreenPoint{850, 700}, std::nullopt));
    const QUuid turnedId = pins.board().pins().back().id;
    PinPanel& flat = *pins.panel(pins.board().pins().front().id);
    PinPanel& turned = *pins.panel(turnedId);
    pins.turn(turnedId, checks(180, "Turned"), 1);
    ASSERT_TRUE(viewable(flat.winId()) && viewable(turned.winId()));
    EXPECT_EQ(flat.geometry(), QRect(400 - 117, 100, 234, 162));
    EXPECT_EQ(turned.geometry(), QRect(850 - 66, 100, 132, 234));

    struct Shown {
        const PinPanel& panel;
        QImage sheet;
    };
    const std::vector<Shown> shown{
        {flat, toImage(*PaperPicture::halve(*PaperPicture::image(checks(240, "").rows, 1, 444, 0)))},
        {turned, toImage(*PaperPicture::halve(*PaperPicture::image(checks(180, "").rows, 1, 444, 1)))},
    };
    QImage screen;
    const auto differing = [&](const Shown& s) {
        const QRect head(s.sheet.width() / 2 - 9, 14 - 9, 18, 18);
        return test::differingOpaque(screen, s.panel.geometry().topLeft(), s.sheet, head);
    };
    const bool painted = until([&] {
        screen = x().grabRoot();
        return !screen.isNull() && differing(shown[0]) == 0 && differing(shown[1]) == 0;
    });
    test::saveGrab("two-pins", screen);
    EXPECT_TRUE(painted) << differing(shown[0]) << " and " << differing(shown[1]) << " pixels differ";

    // Each pin's window is clear around its sheet, and its shadow only darkens what lies below.
    QImage composed = screen;
    for (const Shown& s : shown) {
        const QImage own = x().grabWindow(s.panel.winId());
        ASSERT_EQ(own.size(), s.panel.geometry().size());
        ASSERT_TRUE(own.hasAlphaChannel());
        EXPECT_EQ(qAlpha(own.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(own.pixel(own.width() - 1, 0)), 0);
        // Up from the bottom edge in the middle: clear, then the shadow's partial alpha, then the sheet.
        int y = own.height() - 1;
        while (y > 0 && qAlpha(own.pixel(own.width() / 2, y)) == 0) --y;
        EXPECT_LT(qAlpha(own.pixel(own.width() / 2, y)), 255) << "a shadow below the sheet";
        composed = test::overDesktop(composed, s.panel.geometry(), own);
    }
    test::saveGrab("two-pins-over-desktop", composed);
    // The pin heads are red, 14 points below each top.
    for (const Shown& s : shown) {
        const QPoint head = s.panel.geometry().topLeft() + QPoint(s.sheet.width() / 2, 14);
        const QColor colour = screen.pixelColor(head);
        EXPECT_GT(colour.red(), colour.green() + 100) << colour.name().toStdString();
        EXPECT_GT(colour.red(), colour.blue() + 100) << colour.name().toStdString();
    }
}

// Without a compositor the display shows a translucent window's pixels as they are: a pin shows only what it draws
// opaque, at rest and while its swing shows it (zoomed in before), with its own window hidden meanwhile, and nothing
// black that the same pin on a compositing desktop does not show. It follows a compositor that starts, drawing its
// sheet's shadow again, and one that stops again.
TEST_F(PinsX11Test, WithoutACompositorAPinShowsNoBlackAtRestOrSwinging) {
    PinPanel* hung = hangWithoutCompositor(100, "Note");
    ASSERT_NE(hung, nullptr);
    PinPanel& panel = *hung;
    EXPECT_TRUE(panel.view()->isOpaqueOnly());

    // The screen once the pin has painted, its zoom over: its sheet shows, and nothing black beyond what `composited`
    // shows.
    const auto rest = [&](const char* name, const QImage& composited = {}) {
        QImage screen;
        EXPECT_TRUE(until([&] {
            if (panel.isResizing()) return false;
            const QPoint paper = panel.geometry().center() + QPoint(0, 20);
            screen = x().grabRoot();
            return !screen.isNull() && screen.pixelColor(paper) != test::Desktop::colour() &&
                   test::blackBeyond(screen, composited) == 0;
        })) << name
            << ": " << test::blackBeyond(screen, composited) << " pixels show black";
        test::saveGrab(name, screen);
        return screen;
    };
    // A drag of the pin `by` points to the left, slowly and then quickly, the pointer held still at the end: a grab
    // of the screen with the sheet turned, and one with it upright again, each with the pixels that show black;
    // whether the pin's own place, which the swing leaves, showed the desktop meanwhile.
    struct Drag {
        QImage turned;
        int turnedBlack = -1;
        QImage upright;
        int uprightBlack = -1;
        bool hidden = false;
    };
    const auto drag = [&](int by) {
        Drag seen;
        const QRect before = panel.geometry();
        const int left = before.center().x();
        // On the paper: without a compositor the pin takes the pointer only where it shows something.
        const int y = before.top() + 30;
        pressAt(left, y);
        for (int step = 2; step <= 20; step += 2) move(left - step, y);
        EXPECT_TRUE(panel.swing() != nullptr && panel.alpha() == 0);
        for (int step = 40; step <= by; step += 20) move(left - step, y);
        const Turn turn = swingOut(panel);
        EXPECT_GT(turn.most, 0.02) << "the sheet turned";
        seen.turned = turn.screen;
        seen.turnedBlack = test::blackBeyond(seen.turned);
        EXPECT_TRUE(until([&] {
            const Swing* swing = panel.swing();
            return swing != nullptr && std::abs(swing->motion().angle) < 0.002 && std::abs(swing->motion().spin) < 0.02;
        }));
        flush();
        seen.upright = x().grabRoot();
        seen.uprightBlack = test::blackBeyond(seen.upright);
        // Paper of the pin's own place at rest (and so of what its window showed before a zoom), which the swing's
        // sheet leaves.
        const QPoint own(left + 60, before.top() + 40);
        seen.hidden = seen.upright.pixelColor(own) == test::Desktop::colour();
        release();
        EXPECT_TRUE(until([&] { return panel.swing() == nullptr; }));
        // Away from the pin, which would zoom in under a resting pointer.
        move(5, 795);
        return seen;
    };

    const QImage bare = rest("bare");

    ASSERT_TRUE(x().startCompositor());
    ASSERT_TRUE(until([] { return Compositor::shared().isRunning(); }));
    EXPECT_TRUE(until([&] { return test::drawsTranslucent(x().grabWindow(panel.winId())); }))
        << "the sheet's shadow, drawn again";
    EXPECT_FALSE(panel.view()->isOpaqueOnly());
    const QImage composited = rest("composited");
    EXPECT_EQ(test::blackBeyond(bare, composited), 0);
    const Drag swungComposited = drag(160);
    test::saveGrab("swinging-composited", swungComposited.turned);
    const QImage movedComposited = rest("moved-composited");

    ASSERT_TRUE(x().stopCompositor());
    ASSERT_TRUE(until([] { return !Compositor::shared().isRunning(); }));
    EXPECT_TRUE(panel.view()->isOpaqueOnly());
    rest("moved-bare", movedComposited);
    // Zoomed in under the resting pointer first: the window grows for the zoom, and the zoomed sheet swings.
    move(panel.geometry().center().x(), panel.geometry().top() + 20);
    ASSERT_TRUE(until([&] { return panel.zoom() == 2 && !panel.isResizing(); }));
    const Drag swung = drag(300);
    test::saveGrab("swinging-bare", swung.turned);
    test::saveGrab("upright-bare", swung.upright);
    EXPECT_EQ(swung.turnedBlack, 0) << "pixels that showed black while the sheet swung, " << swungComposited.turnedBlack
                                    << " with a compositor";
    EXPECT_EQ(swung.uprightBlack, 0) << "pixels that showed black with the sheet upright, "
                                     << swungComposited.uprightBlack << " with a compositor";
    EXPECT_LE(swung.turnedBlack, swungComposited.turnedBlack);
    EXPECT_TRUE(swung.hidden) << "the pin's own window showed while its swing did";
    EXPECT_TRUE(swungComposited.hidden);
    rest("dropped-bare");
}

// Without a compositor a swing's window takes a new shape at every frame, right before Qt puts on the display the
// pixels painted for it: what the X server tells that the shape uncovered, among those pixels, Qt is not told of, and
// does not put once more (a copy of the sheet's whole box at every frame).
TEST_F(PinsX11Test, WithoutACompositorWhatASwingsShapeUncoversIsNotPutAgain) {
    PinPanel* hung = hangWithoutCompositor(100, "Note");
    ASSERT_NE(hung, nullptr);
    PinPanel& panel = *hung;
    const QRect before = panel.geometry();
    const int left = before.center().x();
    const int y = before.top() + 30;
    pressAt(left, y);
    for (int step = 2; step <= 20; step += 2) move(left - step, y);
    ASSERT_NE(panel.swing(), nullptr);
    const PaperPanel& swing = panel.swing()->window();
    ASSERT_TRUE(swing.contentView()->isOpaqueOnly());
    // The swing's paints, each with a new shape as the sheet turns, and what Qt was told to put again.
    struct Events : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            paints += event->type() == QEvent::Paint;
            exposes += event->type() == QEvent::Expose;
            return false;
        }
        int paints = 0;
        int exposes = 0;
    } events;
    swing.contentView()->installEventFilter(&events);
    swing.windowHandle()->installEventFilter(&events);
    // To and fro until the sheet has turned through many frames.
    for (int sweep = 0; sweep < 400 && events.paints < 40; ++sweep)
        for (int step = 40; step <= 200; step += 20) move(left - (sweep % 2 == 0 ? step : 220 - step), y);
    swing.windowHandle()->removeEventFilter(&events);
    swing.contentView()->removeEventFilter(&events);
    release();
    EXPECT_TRUE(until([&] { return panel.swing() == nullptr; }));
    EXPECT_GE(events.paints, 40);
    EXPECT_LT(4 * events.exposes, events.paints) << events.exposes << " exposes over " << events.paints << " paints";
}

// Without a compositor a long pin zoomed in, its window grown for the zoom on the display with the sheet kept in its
// place, and then dragged away: where its sheet lay before the zoom, beside the swinging sheet, the screen shows the
// desktop, not a picture that the display kept of the pin.
TEST_F(PinsX11Test, WithoutACompositorAZoomedPinLeavesNoPictureBehindItsSwing) {
    PinPanel* hung = hangWithoutCompositor(65535, "Long");
    ASSERT_NE(hung, nullptr);
    PinPanel& panel = *hung;
    const QRect unzoomed = panel.geometry();
    const int top = unzoomed.top();
    move(640, top + 20);
    ASSERT_TRUE(until([&] { return panel.zoom() == 2 && !panel.isResizing(); }));
    ASSERT_GT(panel.geometry().width(), unzoomed.width()) << "the window grew for the zoom";
    QImage zoomed;
    EXPECT_TRUE(until([&] {
        zoomed = x().grabRoot();
        return !zoomed.isNull() && zoomed.pixelColor(unzoomed.left() - 8, top + 60) != test::Desktop::colour();
    })) << "the zoomed sheet shows";
    test::saveGrab("zoomed", zoomed);

    press();
    for (int x = 636; x >= 620; x -= 4) move(x, top + 20);
    for (int x = 600; x >= 400; x -= 20) move(x, top + 20);
    ASSERT_TRUE(until([&] {
        return panel.swing() != nullptr && std::abs(panel.swing()->motion().angle) < 0.002 &&
               std::abs(panel.swing()->motion().spin) < 0.02;
    }));
    const PaperPanel& swing = panel.swing()->window();
    const CanvasRect sheet = panel.swing()->sheet()->frame();
    const int sheetRight = swing.geometry().left() + int(std::ceil(sheet.maxX()));
    // The unzoomed sheet's place right of the swinging sheet, a few rows from the top to near the screen's bottom.
    const QRect left = QRect(QPoint(std::max(unzoomed.left(), sheetRight + 4), top + 4),
                             QPoint(unzoomed.right() - 1, x().size().height() - 4));
    ASSERT_FALSE(left.isEmpty());
    QImage screen;
    int kept = -1;
    const auto picturesLeft = [&] {
        int shown = 0;
        for (int y = left.top(); y <= left.bottom(); y += 2)
            for (int x = left.left(); x <= left.right(); x += 2)
                shown += screen.pixelColor(x, y) != test::Desktop::colour();
        return shown;
    };
    EXPECT_TRUE(until([&] {
        screen = x().grabRoot();
        kept = screen.isNull() ? -1 : picturesLeft();
        return kept == 0;
    })) << kept
        << " pixels of the pin's place show something other than the desktop";
    test::saveGrab("swinging-away", screen);
    release();
    EXPECT_TRUE(until([&] { return panel.swing() == nullptr; }));
}

// The pin's own menu, opened and chosen from with the real pointer: "Rotate Right" turns the sheet about its
// pin head and stores the turn; "Unpin" takes the pin off the board and its window away.
TEST_F(PinsX11Test, ThePinsMenuTurnsAndUnpinsIt) {

    Pins& pins = *this->pins;
    ASSERT_TRUE(pins.pin(checks(100, "Fish & Chips"), Date{}, ScreenPoint{400, 700}, std::nullopt));
    const QUuid id = pins.board().pins().front().id;
    PinPanel& panel = *pins.panel(id);
    const test::XWindow window = panel.winId();
    ASSERT_TRUE(viewable(window));
    EXPECT_EQ(panel.geometry(), QRect(400 - 117, 100, 234, 92));

    // A right click on the sheet, then a click on an item of the menu that opened.
    QMenu* menu = nullptr;
    const auto openMenu = [&] {
        pointer({"mousemove", "400", "160"});
        pointer({"click", "3"});
        if (!until([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }) ||
            !waitForPopup(*menu))
            return false;
        // Open once the menu has drawn itself: its window shows the dark text of its items.
        return until([&] {
            if (!x().isViewable(menu->winId())) return false;
            const QImage shown = x().grabWindow(menu->winId());
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (qGray(shown.pixel(x, y)) < 80) return true;
            return false;
        });
    };
    const auto choose = [&](const QString& title) {
        const QList<QAction*> items = menu->actions();
        const auto item = std::find_if(items.begin(), items.end(), [&](QAction* a) { return a->text() == title; });
        if (item == items.end()) return false;
        const QPoint at = menu->mapToGlobal(menu->actionGeometry(*item).center());
        pointer({"mousemove", QString::number(at.x()), QString::number(at.y())});
        // Chosen once the item under the pointer is the menu's active one.
        if (!until([&] { return menu->activeAction() == *item; })) return false;
        pointer({"click", "1"});
        return true;
    };

    ASSERT_TRUE(openMenu());
    std::vector<QString> titles;
    for (QAction* item : menu->actions()) titles.push_back(item->isSeparator() ? "—" : item->text());
    EXPECT_EQ(titles,
              (std::vector<QString>{"Save “Fish && Chips”", "Copy", "—", "Rotate Left", "Rotate Right", "—", "Unpin"}));
    // The harness's compositor leaves the menu's place clear in a grab of the root: the menu's own pixels
    // are laid over it.
    test::saveGrab("menu", test::overDesktop(x().grabRoot(), menu->geometry(), x().grabWindow(menu->winId())));
    ASSERT_TRUE(choose("Rotate Right"));
    // The pointer rested on the sheet long enough to zoom it: away from it, it is back at rest.
    pointer({"mousemove", "1000", "700"});
    // Turned a quarter: as tall as it was wide, still hanging from the same pin head.
    ASSERT_TRUE(until([&] { return panel.geometry().size() == QSize(92, 234); }))
        << panel.geometry().x() << "," << panel.geometry().y() << " " << panel.geometry().width() << "x"
        << panel.geometry().height() << " turns " << pins.board().pins().front().turns << " popup "
        << (QApplication::activePopupWidget() != nullptr) << " cursor " << QCursor::pos().x() << ","
        << QCursor::pos().y();
    EXPECT_EQ(panel.geometry().topLeft(), QPoint(400 - 46, 100));
    EXPECT_EQ(pins.board().pins().front().turns, 1);
    // On the screen once the cross-fade has ended: the sheet's bottom margin, below where it used to end, shows
    // the paper's own white.
    QImage turnedScreen;
    EXPECT_TRUE(until([&] {
        turnedScreen = x().grabRoot();
        return !turnedScreen.isNull() && qGray(turnedScreen.pixel(400, 100 + 224)) > 240;
    }));
    test::saveGrab("turned", turnedScreen);

    const QString png = pins.board().pngURL(id).toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(png));
    ASSERT_TRUE(openMenu());
    ASSERT_TRUE(choose("Unpin"));
    ASSERT_TRUE(until([&] { return pins.board().pins().empty(); }));
    EXPECT_FALSE(QFileInfo::exists(png));
    EXPECT_TRUE(until([&] { return !x().isViewable(window); })) << "the pin fades away";
}

// The pointer as a pin reads it, where a case puts it.
struct PlacedPointer final : Pointer {
    ScreenPoint location() const override { return at; }
    bool optionHeld() const override { return false; }
    ScreenPoint at{5, 5};
};

// A pin of a print of 100 rows of checks, hung with its pin head 100 pixels below the screen's top at x 400, whose
// time runs on a virtual clock, so that its steps come in the order a case gives them every time; what the display
// and the work pool do meanwhile is waited for. Its pointer is where the case puts it.
struct VirtualPin {
    static std::shared_ptr<const RgbaPicture> picture(int turns) {
        return std::make_shared<const RgbaPicture>(
            *PaperPicture::image(checks(100, "").rows, 1, Pins::paperWidth, turns));
    }
    // The sheet as it shows at rest (its picture halved) or zoomed in (the picture itself, a pixel a dot).
    static QImage sheet(int turns, double zoom = 1) {
        return zoom == 1 ? toImage(*PaperPicture::halve(*picture(turns))) : toImage(*picture(turns));
    }

    // Whether the screen comes to show `expected` with its top left corner at `at`, pixel for pixel but for the pin
    // head, once the pin's window has settled at `window`; the virtual clock's due callbacks run meanwhile.
    bool shows(const QRect& window, QPoint at, const QImage& expected) {
        differing = -1;
        if (!test::waitUntil([&] {
                time.runDue();
                return !panel.isResizing() && panel.updatesEnabled() && panel.geometry() == window;
            }))
            return false;
        // 14 points below the sheet's top at rest, twice that zoomed in.
        const int drop = int(14 * panel.zoom());
        const QRect head(expected.width() / 2 - 9, drop - 9, 18, 18);
        return test::waitUntil([&] {
            screen = test::XServer::shared().grabRoot();
            differing = screen.isNull() ? -1 : test::differingOpaque(screen, at, expected, head);
            return differing == 0;
        });
    }

    VirtualClock time;
    FrameClock steps{time, seconds(1.0 / 60)};
    const std::shared_ptr<PlacedPointer> pointer = std::make_shared<PlacedPointer>();
    PinPanel panel{picture(0), 1, ScreenPoint{400, 700}, steps, pointer};
    // The latest grab of `shows`, and how many of its pixels differed.
    QImage screen;
    int differing = -1;
};

// A pin turned from its menu right after it was pinned, as in the case above, on a loaded machine: the pointer comes
// to rest on the pin as it fades in, and a frame of the fade comes due in the same turn of the event loop as the
// growth of its window for the zoom, so that Qt handles the paint that the frame asked for while the window's updates
// are off for its new memory; the pin turns before the zoom's wait is over, the pointer on the menu beside the turned
// sheet; the menu closes, and the window takes the turned sheet's frame on the display. The screen shows the sheet as
// it is at each step.
TEST_F(PinsX11Test, APinTurnedRightAfterItWasPinnedShowsItsTurnedSheet) {
    ASSERT_TRUE(x().xdotool({"mousemove", "5", "795"}).ok());
    VirtualPin pin;
    PinPanel& panel = pin.panel;
    VirtualClock& virtualTime = pin.time;
    QImage& screen = pin.screen;
    const int& differing = pin.differing;

    panel.fadeIn();
    ASSERT_TRUE(x().waitForViewable(panel.winId()));
    // The fade's first frames show.
    virtualTime.advance(seconds(0.05));
    ASSERT_TRUE(test::waitUntil([&] {
        screen = x().grabRoot();
        return !screen.isNull() && screen.pixelColor(300, 150) != test::Desktop::colour();
    }));
    // The right click: the pointer rests on the sheet, 60 pixels below its top.
    pin.pointer->at = {400, 640};
    panel.checkHover();
    virtualTime.advance(seconds(0.1));
    ASSERT_FALSE(panel.updatesEnabled()) << "the window grows for the zoom, its memory readied";
    ASSERT_TRUE(test::waitUntil([&] { return panel.updatesEnabled(); }));
    // Faded in, before the zoom: the grown window shows the sheet in its place.
    virtualTime.advance(seconds(0.2));
    EXPECT_TRUE(pin.shows(QRect(400 - 234, 100, 468, 184), QPoint(400 - 117, 100), VirtualPin::sheet(0)))
        << differing << " pixels differ faded in";
    test::saveGrab("grown", screen);

    // "Rotate Right", chosen with the pointer right of the turned sheet: the zoom does not come, and the window keeps
    // its size while the menu is open. The turned sheet's part within it shows.
    pin.pointer->at = {485, 562};
    panel.setPicture(VirtualPin::picture(1));
    virtualTime.advance(seconds(0.3));
    EXPECT_EQ(panel.zoom(), 1);
    EXPECT_TRUE(
        pin.shows(QRect(400 - 234, 100, 468, 184), QPoint(400 - 46, 100), VirtualPin::sheet(1).copy(0, 0, 92, 184)))
        << differing << " pixels differ turned";
    test::saveGrab("turned", screen);

    // The menu closes: the window takes the turned sheet's frame.
    panel.checkHover();
    EXPECT_TRUE(pin.shows(QRect(400 - 46, 100, 92, 234), QPoint(400 - 46, 100), VirtualPin::sheet(1)))
        << differing << " pixels differ at rest";
    test::saveGrab("at-rest", screen);
}

// A pin turned from its menu while its hover zoom runs, halfway through the zoom in (the menu opened from the
// keyboard, the pointer resting on the sheet) or through the zoom out (the pointer gone to the menu's item beside
// the sheet). The zoom goes on from where it was to the turned sheet's frame: at every frame the sheet has the turned
// picture's proportions, at the zoom it had reached, and lies whole within its window; at the end the window has the
// turned sheet's frame and the screen shows the turned sheet as it shows turned at rest, or zoomed in, pixel for pixel.
TEST_F(PinsX11Test, APinTurnedDuringItsZoomEndsAtTheTurnedSheetsFrame) {
    ASSERT_TRUE(x().xdotool({"mousemove", "5", "795"}).ok());
    struct Case {
        const char* name;
        bool zoomingIn;
        // Where the pin's window ends, and the sheet it shows there.
        QRect window;
        double zoom;
    };
    for (const Case& c :
         {Case{"in", true, QRect(400 - 92, 100, 184, 468), 2}, Case{"out", false, QRect(400 - 46, 100, 92, 234), 1}}) {
        SCOPED_TRACE(c.name);
        VirtualPin pin;
        PinPanel& panel = pin.panel;
        panel.fadeIn();
        ASSERT_TRUE(x().waitForViewable(panel.winId()));
        pin.time.advance(seconds(0.3));
        ASSERT_TRUE(pin.shows(QRect(400 - 117, 100, 234, 92), QPoint(400 - 117, 100), VirtualPin::sheet(0)))
            << pin.differing << " pixels differ at rest";

        // The pointer rests on the sheet: its window grows for the zoom, which comes once the pointer has rested
        // there 0.35 s.
        pin.pointer->at = {400, 640};
        panel.checkHover();
        pin.time.advance(seconds(0.1));
        ASSERT_TRUE(test::waitUntil([&] { return panel.updatesEnabled(); }));
        pin.time.advance(seconds(0.25));
        ASSERT_TRUE(test::waitUntil([&] {
            pin.time.runDue();
            return panel.isResizing();
        })) << "the zoom in starts";
        if (!c.zoomingIn) {
            pin.time.advance(seconds(0.25));
            ASSERT_TRUE(pin.shows(QRect(400 - 234, 100, 468, 184), QPoint(400 - 234, 100), VirtualPin::sheet(0, 2)))
                << pin.differing << " pixels differ zoomed in";
            // The pointer leaves for the menu's item.
            pin.pointer->at = {700, 500};
            panel.checkHover();
            pin.time.runDue();
            ASSERT_TRUE(panel.isResizing()) << "the zoom out starts";
        }
        // Halfway.
        pin.time.advance(seconds(0.1));
        ASSERT_TRUE(panel.isResizing());
        const double before = panel.sheetFrame().width / 234;
        ASSERT_GT(before, 1.1);
        ASSERT_LT(before, 1.9);

        // "Rotate Right".
        panel.setPicture(VirtualPin::picture(1));
        const double after = panel.sheetFrame().height / 234;
        EXPECT_NEAR(after, before, 1.0 / 234) << "the turned sheet shows at the zoom reached";
        double reached = after;
        for (int frame = 0; frame < 60 && panel.isResizing(); ++frame) {
            // What the view draws: the sheet at the picture's proportions, whole within the window.
            const CanvasRect paper = panel.view()->paper()->bounds();
            const RgbaPicture& turned = panel.view()->picture();
            EXPECT_NEAR(paper.width, paper.height * turned.width() / turned.height(), 2)
                << "a sheet " << paper.width << " × " << paper.height << " at frame " << frame;
            EXPECT_LE(paper.width, panel.frame().width) << frame;
            EXPECT_LE(paper.height, panel.frame().height) << frame;
            const double zoom = paper.height / 234;
            EXPECT_TRUE(c.zoomingIn ? zoom >= reached : zoom <= reached) << zoom << " after " << reached;
            reached = zoom;
            if (frame == 3) {
                // On the screen, the cross-fade under way: the row through the middle of the sheet shows paper
                // from one side of it to the other, and the desktop beside it.
                const QColor desktop = test::Desktop::colour();
                const int left = int(400 - paper.width / 2);
                const int right = int(std::ceil(400 + paper.width / 2));
                const int middle = int(100 + paper.height / 2);
                QImage screen;
                EXPECT_TRUE(test::waitUntil([&] {
                    screen = x().grabRoot();
                    return !screen.isNull() && screen.pixelColor(left - 3, middle) == desktop &&
                           screen.pixelColor(right + 3, middle) == desktop &&
                           screen.pixelColor(left + 8, middle) != desktop &&
                           screen.pixelColor(right - 8, middle) != desktop;
                })) << "a sheet "
                    << paper.width << " wide on the screen";
                test::saveGrab(QString("turning-zooming-") + c.name, screen);
            }
            pin.time.advance(seconds(1.0 / 60));
        }
        EXPECT_FALSE(panel.isResizing());
        EXPECT_EQ(panel.zoom(), c.zoom);

        // Once the turn's cross-fade is over.
        pin.time.advance(seconds(0.2));
        EXPECT_TRUE(pin.shows(c.window, c.window.topLeft(), VirtualPin::sheet(1, c.zoom)))
            << pin.differing << " pixels differ " << panel.geometry().width() << " × " << panel.geometry().height();
        test::saveGrab(QString("turned-zooming-") + c.name, pin.screen);
    }
}

} // namespace
} // namespace quillop
