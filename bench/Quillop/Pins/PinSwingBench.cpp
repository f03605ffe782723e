// The swing of a dragged pin on a real X server, on a 1512 × 982-point screen at two pixels a point: while the
// pointer swings a pin to and fro for 1.5 s and then lets go until the sheet has settled, how often the swing's
// window is painted, the longest wait between two paints, and how late the frame clock's frames come on the main
// thread (the longest gap, the 95th percentile, the late ones); how long the pin took to show once hung, and how
// long hanging it, in the 0.4 s or 1 s before the swing, held the main thread up at most; and what painting one
// whole frame of the swinging sheet costs. Run it as `taskset -c 0,1 QuillopBench --benchmark_filter=pinSwing` to
// hold the application and the X server to two cores. Also a pin's hover zoom, below.
#include "BenchApplication.h"
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "Quillop/Layers/DisplayLink.h"
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerPainter.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/Pins/PinPanel.h"
#include "Quillop/Pins/PinView.h"
#include "Quillop/Pins/Pins.h"
#include "Quillop/Pins/Swing.h"
#include "Quillop/ScreenPaper/ScreenSpace.h"
#include "Runtime/RealClock.h"

#include <benchmark/benchmark.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

using namespace quillop;

namespace {

PrintJob note(int rows) {
    std::vector<Scanline> lines;
    for (int i = 0; i < rows; ++i) lines.emplace_back([i](int x) { return (x / 4 + i / 4) % 5 < 2 && i % 24 < 20; });
    return PrintJob{"Note", std::move(lines), PrintSource::api, std::nullopt, std::nullopt};
}

void moveTo(ScreenPoint point) {
    QCursor::setPos(ScreenSpace::toQt(point, ScreenSpace::primaryGeometry()).toPoint());
}

// The times, in nanoseconds, at which the swing's window was painted.
class SwingPaints final : public QObject {
public:
    SwingPaints(PinPanel& panel, QElapsedTimer& clock) : panel_(panel), clock_(clock) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~SwingPaints() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::vector<qint64> times;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && panel_.swing() != nullptr &&
            watched == panel_.swing()->window().contentView())
            times.push_back(clock_.nsecsElapsed());
        return false;
    }

private:
    PinPanel& panel_;
    QElapsedTimer& clock_;
};

double worstGapMs(const std::vector<qint64>& times) {
    qint64 worst = 0;
    for (std::size_t i = 1; i < times.size(); ++i) worst = std::max(worst, times[i] - times[i - 1]);
    return double(worst) / 1e6;
}

// The desktop's pins on the application's frame clock, with the pointer away from where a pin hangs.
struct Desk {
    RealClock clock;
    FrameClock frames{clock, FrameClock::displayInterval()};
    QTemporaryDir folder;
    Pins pins{folder.path(), frames};

    Desk() { moveTo({20, 20}); }
    double intervalMs() const { return toSeconds(frames.interval()) * 1e3; }
    // Hangs a pin of as many rows as the case's first argument from (700, 900); its panel, or none, with the
    // case skipped, when it could not be stored.
    PinPanel* hang(benchmark::State& state) {
        if (!pins.pin(note(int(state.range(0))), Date{}, ScreenPoint{700, 900}, std::nullopt)) {
            state.SkipWithError("the pin was not stored");
            return nullptr;
        }
        return pins.panels().begin()->second.get();
    }
};

// False, with the case skipped, without an X server.
bool onX11(benchmark::State& state) {
    if (bench::x11Application() != nullptr) return true;
    state.SkipWithError("no X server");
    return false;
}

void pinSwingOnScreen(benchmark::State& state) {
    if (!onX11(state)) return;
    Desk desk;
    const double interval = desk.intervalMs();
    // While the pin is hung and shown, the longest the main thread is held up between two turns of a timer
    // every millisecond: the pin's window and fade-in, and the swings' window that is made ready for it.
    QElapsedTimer hanging;
    qint64 lastTurn = 0, hangStall = 0;
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = hanging.nsecsElapsed();
        hangStall = std::max(hangStall, now - lastTurn);
        lastTurn = now;
    });
    hanging.start();
    turns.start(1);
    PinPanel* hung = desk.hang(state);
    if (hung == nullptr) return;
    PinPanel& panel = *hung;
    bench::runUntil([&] { return panel.windowHandle() != nullptr && panel.windowHandle()->isExposed(); });
    const double showMs = double(hanging.nsecsElapsed()) / 1e6;
    bench::runFor(std::chrono::milliseconds(state.range(1)));
    turns.stop();
    const double hangStallMs = double(hangStall) / 1e6;

    QElapsedTimer elapsed;
    elapsed.start();
    // The frame clock's frames as the main thread runs them, from the press until the sheet has settled: a
    // link that ran between the swings too would be an animation that the application does not have, and would
    // hold back what it does while nothing animates.
    std::vector<qint64> ticks;
    std::optional<DisplayLink> watch;
    SwingPaints paints(panel, elapsed);

    double fps = 0, worstPaint = 0, worstFrame = 0, late = 0, settleMs = 0;
    // Every gap between two frames of every run.
    std::vector<double> gaps;
    int runs = 0;
    for (auto _ : state) {
        paints.times.clear();
        ticks.clear();
        const ScreenPoint grab{700, 890};
        moveTo(grab);
        watch.emplace([&](const DisplayLink::Frame&) { ticks.push_back(elapsed.nsecsElapsed()); });
        panel.mouseDown();
        // To and fro, 200 points each way at 1.2 swings a second, the pointer moved every 4 ms as a mouse reports
        // it, whatever the application does meanwhile, and each move handed to the pin as its view passes it on.
        QElapsedTimer held;
        QTimer moves;
        moves.setTimerType(Qt::PreciseTimer);
        QObject::connect(&moves, &QTimer::timeout, [&] {
            const double t = double(held.elapsed()) / 1e3;
            moveTo({grab.x + 200 * std::sin(2 * std::numbers::pi * 1.2 * t), grab.y});
            panel.mouseDragged();
        });
        QEventLoop swinging;
        QTimer::singleShot(1500, &swinging, &QEventLoop::quit);
        held.start();
        moves.start(4);
        swinging.exec();
        moves.stop();
        const qint64 released = elapsed.nsecsElapsed();
        panel.mouseUp();
        // The sheet settles with the event loop running as the application's does: a wait that sleeps between
        // its turns would hold the frames up itself.
        QEventLoop settling;
        QTimer looks;
        QObject::connect(&looks, &QTimer::timeout, [&] {
            if (panel.swing() == nullptr) settling.quit();
        });
        looks.start(1);
        QTimer::singleShot(10000, &settling, &QEventLoop::quit);
        settling.exec();
        looks.stop();
        watch.reset();
        if (panel.swing() != nullptr) state.SkipWithError("the swing did not settle");
        settleMs = std::max(settleMs, double(elapsed.nsecsElapsed() - released) / 1e6);

        const std::vector<qint64>& p = paints.times;
        if (p.size() >= 2) fps += double(p.size() - 1) / (double(p.back() - p.front()) / 1e9);
        worstPaint = std::max(worstPaint, worstGapMs(p));
        worstFrame = std::max(worstFrame, worstGapMs(ticks));
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            gaps.push_back(double(ticks[i] - ticks[i - 1]) / 1e6);
            late += gaps.back() > 1.5 * interval;
        }
        ++runs;
        // The pin goes back for the next run.
        panel.setAnchor({700, 900});
        bench::runFor(std::chrono::milliseconds(200));
    }
    state.counters["swingFps"] = fps / std::max(1, runs);
    state.counters["worstPaintGapMs"] = worstPaint;
    state.counters["worstFrameGapMs"] = worstFrame;
    state.counters["lateFrames"] = late / std::max(1, runs);
    state.counters["settleMs"] = settleMs;
    std::sort(gaps.begin(), gaps.end());
    state.counters["p95FrameGapMs"] = gaps.empty() ? 0 : gaps[std::min(gaps.size() - 1, gaps.size() * 95 / 100)];
    state.counters["hangStallMs"] = hangStallMs;
    state.counters["showMs"] = showMs;
}
// Rows of the pin; milliseconds from the pin on the screen to the first press: 0.4 s, as soon as a hand can, and
// 1 s, once the application has made the swings ready.
BENCHMARK(pinSwingOnScreen)
    ->ArgsProduct({{200, 1500, 65535}, {400, 1000}})
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// One whole frame of the swing's window, the sheet turned by 0.2 radians, painted at two pixels a point: the
// most a frame can cost when nothing but the sheet's turn changed.
void pinSwingFramePaint(benchmark::State& state) {
    if (!onX11(state)) return;
    std::optional<RgbaPicture> picture = PaperPicture::image(note(int(state.range(0))).rows, 1, 444, 0);
    PinView view(std::make_shared<const RgbaPicture>(std::move(*picture)), 2);
    const ScreenRect frame = PinPanel::frameRule({700, 900}, {view.picture().width(), view.picture().height()}, 1, 2);
    view.layout({frame.width, frame.height});
    const ScreenPoint grab{frame.midX(), frame.maxY() - 10};
    const SwingMotion motion(frame, grab);
    const ScreenRect& reach = motion.window;
    const auto root = Layer::make();
    root->setFrame({0, 0, reach.width, reach.height});
    const std::shared_ptr<Layer> sheet = view.swingSheet();
    sheet->setAnchorPoint({(grab.x - frame.minX()) / frame.width, (grab.y - frame.minY()) / frame.height});
    sheet->setPosition({-reach.x, -reach.y});
    sheet->setTransform(Matrix4::rotation({0, 0, 1}, 0.2));
    root->addSublayer(sheet);
    // The window's backing store, kept from frame to frame as the view's is.
    QImage store(int(reach.width * 2), int(reach.height * 2), QImage::Format_ARGB32_Premultiplied);
    store.setDevicePixelRatio(2);
    const QRectF whole(0, 0, reach.width, reach.height);
    for (auto _ : state) {
        QPainter painter(&store);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(whole, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        LayerPainter::paint(painter, *root, reach.height, whole);
        benchmark::DoNotOptimize(store.constBits());
    }
    state.counters["windowPoints"] = std::sqrt(reach.width * reach.height);
}
BENCHMARK(pinSwingFramePaint)->Arg(200)->Arg(1500)->Unit(benchmark::kMillisecond);

// A hung pin zoomed in by the pointer resting on it and out once it leaves, on a real X server: the longest gap
// between the frame clock's frames, their 95th percentile and the late ones, from the pointer's arrival until the
// zoom in is over (`in…`), and from its leaving until the zoom out is (`out…`). The pin's window grows for the
// zoom while the pointer rests, and takes the sheet's size again once nothing animates: the main thread's longest
// stall while that happens (`restWorstStallMs`, looked for every 4 ms). Run it as
// `taskset -c 0,1 QuillopBench --benchmark_filter=pinZoom`.
void pinZoomOnScreen(benchmark::State& state) {
    if (!onX11(state)) return;
    Desk desk;
    const double interval = desk.intervalMs();
    PinPanel* hung = desk.hang(state);
    if (hung == nullptr) return;
    PinPanel& panel = *hung;
    bench::runUntil([&] { return panel.windowHandle() != nullptr && panel.windowHandle()->isExposed(); });
    bench::runFor(std::chrono::milliseconds(1000));

    QElapsedTimer elapsed;
    elapsed.start();
    std::vector<qint64> ticks;
    std::optional<DisplayLink> watch;
    double worstIn = 0, worstOut = 0, lateIn = 0, lateOut = 0;
    std::vector<double> gaps;
    int runs = 0;
    // The ticks of one zoom, from the pointer's move until the zoom has ended a moment ago.
    const auto zoom = [&](ScreenPoint to, std::chrono::milliseconds lasts, double& worst, double& late) {
        ticks.clear();
        watch.emplace([&](const DisplayLink::Frame&) { ticks.push_back(elapsed.nsecsElapsed()); });
        moveTo(to);
        // What the pin's view does as the pointer enters or leaves it.
        panel.checkHover();
        bench::runFor(lasts);
        watch.reset();
        worst = std::max(worst, worstGapMs(ticks));
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            gaps.push_back(double(ticks[i] - ticks[i - 1]) / 1e6);
            late += gaps.back() > 1.5 * interval;
        }
    };
    double worstStall = 0;
    QTimer looks;
    looks.setTimerType(Qt::PreciseTimer);
    qint64 looked = 0;
    QObject::connect(&looks, &QTimer::timeout, [&] {
        const qint64 now = elapsed.nsecsElapsed();
        worstStall = std::max(worstStall, double(now - looked) / 1e6);
        looked = now;
    });
    for (auto _ : state) {
        // The wait of 0.35 s, the zoom of 0.2 s and a little more.
        zoom({700, 880}, std::chrono::milliseconds(700), worstIn, lateIn);
        if (panel.zoom() != PinPanel::zoomedIn) state.SkipWithError("the pin did not zoom in");
        zoom({20, 20}, std::chrono::milliseconds(350), worstOut, lateOut);
        if (panel.zoom() != 1) state.SkipWithError("the pin did not zoom out");
        looked = elapsed.nsecsElapsed();
        looks.start(4);
        bench::runFor(std::chrono::milliseconds(400));
        looks.stop();
        if (panel.frame() != panel.sheetFrame()) state.SkipWithError("the pin's window kept the zoomed size");
        ++runs;
    }
    state.counters["restWorstStallMs"] = worstStall;
    state.counters["inWorstFrameGapMs"] = worstIn;
    state.counters["outWorstFrameGapMs"] = worstOut;
    state.counters["lateFrames"] = (lateIn + lateOut) / std::max(1, runs);
    std::sort(gaps.begin(), gaps.end());
    state.counters["p95FrameGapMs"] = gaps.empty() ? 0 : gaps[std::min(gaps.size() - 1, gaps.size() * 95 / 100)];
}
BENCHMARK(pinZoomOnScreen)->Arg(200)->Arg(1500)->Arg(65535)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
