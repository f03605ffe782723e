#include "Quillop/Pins/Swing.h"

#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/ScreenPaper/Compositor.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/WindowMemory.h"
#include "Quillop/ScreenPaper/X11WindowState.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <vector>

namespace quillop {

namespace {

// The swing's window stays this long after the pin shows again, so that the two never both show nothing.
constexpr Duration windowLingers = seconds(0.05);

// A swing's window, which outlives the swing while it lingers. Its last owner may be a timer that the
// application deletes as it ends, when no window may be deleted any more: the window is then left to the end of
// the program.
std::shared_ptr<PaperPanel> makeWindow() {
    auto* window = new PaperPanel(true, PaperPanel::Level::desktop);
    window->setWindowTitle(QStringLiteral("Quillop pin"));
    auto* view = new LayerView();
    window->setContentView(view);
    // The window holds the sheet however far it swings, but covers only the sheet.
    view->setShapedToLayers(true);
    // Without a compositor its shape changes at every frame of a swing, the sheet's edges slanting: by a whole
    // point's rows, in bands that leave out up to two points at an edge, it has a few hundred rectangles rather than
    // a thousand and more, and the X server spends a millisecond and more less on each frame clipping to it and
    // repainting the desktop it uncovers.
    view->setOpaqueSlack(2);
    return std::shared_ptr<PaperPanel>(window, [alive = QPointer<PaperPanel>(window)](PaperPanel*) {
        if (!QCoreApplication::closingDown()) delete alive.data();
    });
}

// One window shows the swings, one after another. Mapping a translucent window makes the X server make and
// fill a picture of its whole size, which for a long sheet at two pixels a point holds up the display a tenth
// of a second and more, and so does a new size. So the window, once shown, stays on the screen between swings
// with nothing on it and an empty shape, where it shows nothing and catches no click, and it only grows. It is
// shown, and grown, for the pins hung on the desktop before any of them swings, once no animation runs, so that
// no frame waits for it; and a new pin shows once the display has made it ready, so that no grab comes while
// the display is at it. A swing that begins while another still settles has a window of its own.
struct KeptWindow {
    std::shared_ptr<PaperPanel> window;
    // A swing shows in it now.
    bool busy = false;
    // Counts the swings it showed, so that a lingering swing leaves alone the one after it.
    std::uint64_t turn = 0;
    // The size it is to take once no animation runs (none: nothing to do), on the screen of that scale
    // that holds `around`.
    ScreenSize wanted;
    double scale = 1;
    ScreenPoint around;
    // The size the display is giving it, until the display has answered (none: nothing asked).
    ScreenSize growing;
    // Counts the sizes asked of the display, so that an answer for a window let go meanwhile is passed over.
    std::uint64_t asked = 0;
    // What waits for it to be ready at the size asked.
    std::vector<std::function<void()>> onReady;
    // How far down, in points, its memory has been painted once since it was made or last grew.
    int warmed = 0;
    // Counts the runs of painting it ahead, so that a new one stops the one before.
    std::uint64_t warming = 0;
    // The work pool readies its memory for a new size (valid until done): meanwhile no swing may show in it, and it
    // may not go.
    std::shared_future<void> memory;
};

// Forgets the kept window, and any size asked of the display for it.
void forget(KeptWindow& shared) {
    if (shared.memory.valid()) shared.memory.wait();
    shared.memory = {};
    shared.window.reset();
    shared.growing = {};
    ++shared.asked;
}

KeptWindow& kept() {
    static KeptWindow* const window = [] {
        auto* made = new KeptWindow();
        // Given up while the application can still delete it.
        qAddPostRoutine([] { forget(kept()); });
        return made;
    }();
    return *window;
}

// The kept window, unless its frame clock has gone: it would never be painted again.
std::shared_ptr<PaperPanel>& live(KeptWindow& shared) {
    if (shared.window && !shared.window->contentView()->hasFrameClock()) forget(shared);
    return shared.window;
}

// Tells what waited for the kept window that it is as ready as it gets now.
void tellReady() {
    std::vector<std::function<void()>> waiting;
    waiting.swap(kept().onReady);
    for (const std::function<void()>& call : waiting) call();
}

// A window's size in whole points, as `wholeSized` gave it.
ScreenSize wholeSize(const PaperPanel& window) {
    const ScreenRect frame = window.frame();
    return {std::ceil(frame.width), std::ceil(frame.height)};
}

// Takes the sheet off the window, which then shows nothing.
void clear(PaperPanel& window) {
    const std::vector<std::shared_ptr<Layer>> sheets = window.contentView()->layer()->sublayers();
    for (const std::shared_ptr<Layer>& sheet : sheets) sheet->removeFromSuperlayer();
}

// A window of whole points `size` from a corner that may fall between them: the frame leaves out the fraction,
// so that the window keeps its size in whole points wherever it goes.
ScreenRect wholeSized(ScreenPoint corner, ScreenSize size) {
    // Short of the whole point by a hair, so that rounding never adds one.
    constexpr double hair = 1e-9;
    return {corner.x, corner.y, size.width - (corner.x - std::floor(corner.x)) - hair,
            size.height - (corner.y - std::floor(corner.y)) - hair};
}

// About this much of the kept window's memory is painted ahead a turn: a few milliseconds of the application's
// time and of the display's.
constexpr double bytesAhead = 1 << 20;

void paintAheadNext(FrameClock& frames, std::uint64_t run);

// The next stripe, at the next turn of the event loop that no animation holds.
void paintAheadSoon(FrameClock& frames, std::uint64_t run) {
    frames.whenIdle([&frames, run] { paintAheadNext(frames, run); });
}

void paintAheadNext(FrameClock& frames, std::uint64_t run) {
    KeptWindow& shared = kept();
    // A swing showing in it stops it: the swing paints what it shows, and the rest goes on once it is done.
    if (run != shared.warming || shared.busy || !live(shared)) return;
    LayerView& view = *shared.window->contentView();
    if (shared.warmed >= view.height()) return;
    const double scale = view.devicePixelRatioF();
    const int rows = std::max(1, int(bytesAhead / (view.width() * scale * scale * 4)));
    if (!view.paintAhead(QRect(0, shared.warmed, view.width(), rows))) {
        // Not on the screen yet, the display still making it: looked at again a moment later, rather than at
        // every turn meanwhile. The timer goes with the window, and the window with the frame clock (`live`).
        QTimer::singleShot(10, shared.window.get(), [&frames, run] {
            if (live(kept())) paintAheadSoon(frames, run);
        });
        return;
    }
    shared.warmed += rows;
    paintAheadSoon(frames, run);
}

// Paints the kept window's memory ahead, from where it got to, a stripe a turn while nothing animates: the first
// frame of a swing that shows where the window was never painted would otherwise wait for the display to take
// that memory in, tens of milliseconds for a long sheet at two pixels a point.
void paintAhead(FrameClock& frames) {
    paintAheadSoon(frames, ++kept().warming);
}

// A window made to be kept. A compositor that starts reads its memory anew: it is painted ahead again.
std::shared_ptr<PaperPanel> makeKeptWindow(FrameClock& frames) {
    std::shared_ptr<PaperPanel> window = makeWindow();
    QObject::connect(&Compositor::shared(), &Compositor::changed, window.get(),
                     [&frames, made = window.get()](bool running) {
                         // The frame clock goes before the window only as the window is let go (`live`).
                         KeptWindow& shared = kept();
                         if (!running || live(shared).get() != made || shared.growing != ScreenSize{}) return;
                         shared.warmed = 0;
                         paintAhead(frames);
                     });
    return window;
}

void ready(FrameClock& frames);
void grown(FrameClock& frames, std::uint64_t ask, const ScreenRect& frame);
void painted(FrameClock& frames, std::uint64_t ask);

// A swing took the kept window while it was being made or grown, and gave it a frame of its own: it grows once
// the swing is done. False when no swing did.
bool growAfterSwing(FrameClock& frames) {
    KeptWindow& shared = kept();
    if (!shared.busy) return false;
    shared.wanted = larger(shared.wanted, shared.growing);
    shared.growing = {};
    frames.whenIdle([&frames] { ready(frames); });
    return true;
}

// Asks the display alone for the kept window's size, the `ask`th asked of it, which the window takes once the
// display has answered: the application meanwhile goes on.
void grow(FrameClock& frames, std::uint64_t ask, const ScreenRect& frame) {
    PaperPanel& window = *kept().window;
    if (!X11WindowState::resize(window, window.pixelSize(frame), [&frames, ask, frame] { grown(frames, ask, frame); }))
        grown(frames, ask, frame);
}

// A new kept window grows once the display shows it and Qt has painted it once: Qt makes its memory for a
// window at its first paint and waits for the display's word on it, which would come only once the display
// had grown it.
void growOnceShown(FrameClock& frames, std::uint64_t ask, const ScreenRect& frame) {
    KeptWindow& shared = kept();
    if (ask != shared.asked || !live(shared)) return;
    PaperPanel& window = *shared.window;
    const QWindow* shown = window.windowHandle();
    if (X11WindowState::x11Connection() != nullptr && (shown == nullptr || !shown->isExposed())) {
        // Looked at again a moment later; the timer goes with the window.
        QTimer::singleShot(10, &window, [&frames, ask, frame] { growOnceShown(frames, ask, frame); });
        return;
    }
    if (growAfterSwing(frames)) return;
    window.repaint();
    grow(frames, ask, frame);
}

// The display has taken in what Qt painted of the kept window, grown for the `ask`th size asked of it: what
// waited for it goes on, and its memory, new all of it, is painted ahead.
void painted(FrameClock& frames, std::uint64_t ask) {
    KeptWindow& shared = kept();
    if (ask != shared.asked || !live(shared)) return;
    shared.growing = {};
    shared.warmed = 0;
    paintAhead(frames);
    tellReady();
    // Larger still, for a pin hung meanwhile.
    if (shared.wanted != ScreenSize{}) frames.whenIdle([&frames] { ready(frames); });
}

// The display has given the kept window `frame`'s size, the `ask`th asked of it: the window takes the frame.
void grown(FrameClock& frames, std::uint64_t ask, const ScreenRect& frame) {
    KeptWindow& shared = kept();
    if (ask != shared.asked || !live(shared) || growAfterSwing(frames)) return;
    PaperPanel& window = *shared.window;
    // Painted whole at its new size; the pins that wait for the window show once the display is done with that.
    const auto paint = [&frames, ask](PaperPanel& grown) {
        grown.repaint();
        X11WindowState::whenServerDone(grown, [&frames, ask] { painted(frames, ask); });
    };
    if (X11WindowState::x11Connection() == nullptr) {
        window.setFrame(frame);
        paint(window);
        return;
    }
    // Qt would paint the whole of a window that changed size at once, into memory new all of it: for a large one,
    // a tenth of a second of the main thread's first writes to its pages. The work pool writes them first.
    const QSize before = window.size();
    window.setUpdatesEnabled(false);
    window.setFrame(frame);
    shared.memory = readyWindowMemory(window, before, [ask, paint, readied = QPointer<PaperPanel>(&window)] {
        kept().memory = {};
        readied->setUpdatesEnabled(true);
        if (ask == kept().asked) paint(*readied);
    });
}

// Gives the kept window the size that hung pins' swings may take, showing it with nothing on it first if there
// is none. The window grows from where it is, so that a sheet that still lingers on it stays in its place. The
// display is asked for the size alone and the window takes it once the display has answered: the application
// meanwhile goes on.
void ready(FrameClock& frames) {
    KeptWindow& shared = kept();
    // Being grown: its answer looks again.
    if (live(shared) && shared.growing != ScreenSize{}) return;
    // A swing shows in it, which only happens while an animation runs: the next pin hung asks again.
    if (shared.busy || shared.wanted == ScreenSize{}) {
        tellReady();
        return;
    }
    const bool made = !live(shared);
    if (made) shared.window = makeKeptWindow(frames);
    PaperPanel& window = *shared.window;
    const ScreenSize size = larger(shared.wanted, made ? ScreenSize{} : wholeSize(window));
    shared.wanted = {};
    if (!made && size == wholeSize(window)) {
        tellReady();
        return;
    }
    const ScreenPoint corner = made ? ScreenPoint{shared.around.x - size.width / 2, shared.around.y - size.height / 2}
                                    : ScreenPoint{window.frame().x, window.frame().y};
    const ScreenRect frame = wholeSized(corner, size);
    shared.growing = size;
    const std::uint64_t ask = ++shared.asked;
    // Painting ahead stops: the memory it paints is to be new.
    ++shared.warming;
    if (!made) {
        grow(frames, ask, frame);
        return;
    }
    window.contentView()->layer()->setContentsScale(shared.scale);
    // A point square at first, which the display maps at once.
    window.setFrame(wholeSized(corner, {1, 1}));
    // The X window first, so that it is empty-shaped before it is mapped: nothing of it ever shows.
    window.winId();
    window.contentView()->setShapedToLayers(true);
    window.orderFrontRegardless();
    growOnceShown(frames, ask, frame);
}

// A new pin waits at most this long for the application to have a turn free of animations for the kept window;
// once the display is at it, for the display.
constexpr Duration readyWithin = seconds(0.5);

// Calls `call` once `readyWithin` has passed with the display not at the kept window.
void callWithin(FrameClock& frames, std::function<void()> call) {
    frames.clock().callAfter(readyWithin, [&frames, call = std::move(call)] {
        if (kept().growing != ScreenSize{})
            callWithin(frames, call);
        else
            call();
    });
}

} // namespace

ScreenSize Swing::windowSize(const ScreenRect& reach) {
    return {std::ceil(reach.width) + 1, std::ceil(reach.height) + 1};
}

ScreenSize Swing::largestWindowSize(const ScreenRect& frame) {
    // For each turn, how far the turned sheet reaches from the grab point along an axis is linear in where the
    // grab point lies; the most of that over the turns is convex in it, and so is the extent of the window before
    // it is rounded, which is therefore largest with the grab at one of the frame's corners. Rounding to whole
    // points can take one point more for a grab in between.
    ScreenSize largest;
    for (const ScreenPoint corner : {ScreenPoint{frame.minX(), frame.minY()}, ScreenPoint{frame.maxX(), frame.minY()},
                                     ScreenPoint{frame.minX(), frame.maxY()}, ScreenPoint{frame.maxX(), frame.maxY()}})
        largest = larger(largest, windowSize(SwingMotion::windowOf(frame, corner)));
    return {largest.width + 1, largest.height + 1};
}

void Swing::prepare(ScreenSize size, double scale, ScreenPoint around, FrameClock& frames,
                    std::function<void()> whenReady) {
    KeptWindow& shared = kept();
    const ScreenSize has = live(shared) ? larger(wholeSize(*shared.window), shared.growing) : ScreenSize{};
    const bool enough = larger(has, size) == has;
    if (whenReady) {
        // Off X11 a window costs the display nothing to wait for.
        if ((enough && shared.growing == ScreenSize{}) || X11WindowState::x11Connection() == nullptr) {
            whenReady();
        } else {
            auto once = std::make_shared<std::function<void()>>(std::move(whenReady));
            const auto call = [once] {
                if (!*once) return;
                const std::function<void()> now = std::move(*once);
                *once = nullptr;
                now();
            };
            shared.onReady.push_back(call);
            callWithin(frames, call);
        }
    }
    if (enough) return;
    // Asked again before it ran, it runs once with the largest size: the next turns find nothing to do.
    shared.wanted = larger(shared.wanted, size);
    shared.scale = scale;
    shared.around = around;
    frames.whenIdle([&frames] { ready(frames); });
}

void Swing::letKeptGo() {
    KeptWindow& shared = kept();
    shared.wanted = {};
    // A swing that still shows in it keeps it until it is done.
    forget(shared);
    tellReady();
}

PaperPanel* Swing::keptWindow() {
    return live(kept()).get();
}

Swing::Swing(std::shared_ptr<Layer> sheet, std::function<void()> showPin, std::function<void()> done,
             const ScreenRect& frame, ScreenPoint grab, double scale, FrameClock& frames)
    : frames_(frames), motion_(frame, grab), sheet_(std::move(sheet)), showPin_(std::move(showPin)),
      done_(std::move(done)) {
    const ScreenRect& reach = motion_.window;
    size_ = windowSize(reach);
    KeptWindow& shared = kept();
    // Its memory being readied, it is not to be painted yet: the swing has a window of its own.
    if (!shared.busy && !shared.memory.valid()) {
        if (!live(shared)) shared.window = makeKeptWindow(frames);
        shared.busy = true;
        turn_ = ++shared.turn;
        window_ = shared.window;
        clear(*window_);
        // A window large enough keeps its size; one that grows has its memory anew.
        if (larger(size_, wholeSize(*window_)) != wholeSize(*window_)) shared.warmed = 0;
        size_ = larger(size_, wholeSize(*window_));
    } else {
        window_ = makeWindow();
    }
    LayerView& view = *window_->contentView();
    view.layer()->setContentsScale(scale);
    // The sheet turns about the grab point, which stays where the pointer is.
    sheet_->setAnchorPoint({(grab.x - frame.minX()) / frame.width, (grab.y - frame.minY()) / frame.height});
    sheet_->setPosition({-reach.x, -reach.y});
    view.layer()->addSublayer(sheet_);
    window_->setFrame(wholeSized({grab.x + reach.x, grab.y + reach.y}, size_));
    window_->orderFrontRegardless();
    link_ = std::make_unique<DisplayLink>([this](const DisplayLink::Frame& f) { tick(f); });
}

Swing::~Swing() {
    // Gone before it settled: the window is at once free for the next.
    if (turn_ != 0) {
        kept().busy = false;
        clear(*window_);
    }
}

void Swing::setMouse(ScreenPoint mouse) {
    motion_.mouse = {mouse.x, mouse.y};
    following_ = true;
}

void Swing::follow() {
    if (!following_) return;
    following_ = false;
    const ScreenRect& reach = motion_.window;
    window_->setFrame(wholeSized({motion_.mouse.x + reach.x, motion_.mouse.y + reach.y}, size_));
}

void Swing::tick(const DisplayLink::Frame& frame) {
    // The window follows the pointer once a frame, however often it moved in between: each move costs the
    // display a copy of what the window shows.
    follow();
    const bool rested = motion_.step(frame.targetTimestamp);
    sheet_->setTransform(Matrix4::rotation({0, 0, 1}, motion_.angle));
    if (rested) finish();
}

void Swing::finish() {
    link_.reset();
    showPin_();
    // The window shows nothing a moment after the pin is back, unless another swing took it meanwhile; the
    // closure keeps it until then.
    if (turn_ != 0) {
        kept().busy = false;
        paintAhead(frames_);
        frames_.clock().callAfter(windowLingers, [window = window_, turn = turn_] {
            if (kept().turn == turn && !kept().busy) clear(*window);
        });
        turn_ = 0;
    } else {
        frames_.clock().callAfter(windowLingers, [window = window_] { window->orderOut(); });
    }
    // Last: the owner may destroy the swing here.
    std::function<void()> done = std::move(done_);
    done();
}

} // namespace quillop
