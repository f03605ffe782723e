// The throw-away drivers' frames on the main thread, against the 16.7 ms of a 60 Hz display: run under
// `taskset -c 0,1` for a two-core machine.
#include "PrintRendering/PaperModels/RandomSource.h"
#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerPainter.h"
#include "Quillop/Throwaway/BurningPaper.h"
#include "Quillop/Throwaway/Shredder.h"
#include "Runtime/VirtualClock.h"

#include <benchmark/benchmark.h>

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

using namespace quillop;

namespace {

constexpr double scale = 2;
constexpr double frameInterval = 1.0 / 60;
// A print 444 points wide of 1000 rows, a point a row, as the zoomed paper shows it at 2 pixels a point, hung 60
// points below the top of a canvas that reaches 40 points beyond it on either side.
constexpr CanvasRect hung{40, 1100 - 60 - 1000, 444, 1000};
constexpr double canvasWidth = 524;
constexpr double canvasHeight = 1100;

std::shared_ptr<const RgbaPicture> printPicture(int rows = 1000) {
    RgbaPicture picture(888, rows * 2);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            std::uint8_t* p = picture.pixels().data() + picture.offset(x, y);
            const bool ink = (x / 6 + y / 8) % 5 == 0 && y % 40 < 28;
            p[0] = ink ? 35 : 251;
            p[1] = ink ? 35 : 250;
            p[2] = ink ? 38 : 246;
            p[3] = 255;
        }
    return std::make_shared<const RgbaPicture>(std::move(picture));
}

// A fixed word source: the benchmark burns the same fire every time.
class FixedWords final : public RandomSource {
public:
    std::uint64_t next() override { return word_ += 0x9E3779B97F4A7C15; }

private:
    std::uint64_t word_ = 0x5EED;
};

// The canvas on a manual frame clock, painted as its view paints it: what changed, at device pixels, into the
// backing store's format.
struct Stage {
    VirtualClock clock;
    FrameClock frames{clock, seconds(frameInterval)};
    QImage screen{int(canvasWidth * scale), int(canvasHeight* scale), QImage::Format_ARGB32_Premultiplied};

    // The window's backing store exists before the animation.
    Stage() {
        screen.setDevicePixelRatio(scale);
        screen.fill(Qt::transparent);
    }

    void paint(const Layer& root, const QRectF& area) {
        QPainter painter(&screen);
        const QRectF clip = area & QRectF(0, 0, canvasWidth, canvasHeight);
        painter.setClipRect(clip);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(clip, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        LayerPainter::paint(painter, root, canvasHeight, clip);
    }
    // The part of the view a layer covers, in its painter's points (y downward).
    static QRectF onView(const CanvasRect& frame) {
        return QRectF(frame.x, canvasHeight - frame.maxY(), frame.width, frame.height);
    }
};

// The time a frame takes on the wall clock, and the processor time that all the process's threads spend on it
// (the painter draws large pictures on worker threads): on a loaded machine the wall clock also counts the time
// other programs hold the processors, which the processor time leaves out.
struct FrameTimer {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = processorMilliseconds();

    static double processorMilliseconds() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    double wallMilliseconds() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    }
    double cpuMilliseconds() const { return processorMilliseconds() - cpu; }
};

struct FrameTimes {
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const FrameTimer& timer) {
        wall.push_back(timer.wallMilliseconds());
        cpu.push_back(timer.cpuMilliseconds());
    }
};

void reportFrames(benchmark::State& state, FrameTimes times) {
    std::sort(times.wall.begin(), times.wall.end());
    std::sort(times.cpu.begin(), times.cpu.end());
    state.counters["frames"] = double(times.wall.size());
    state.counters["median_ms"] = times.wall[times.wall.size() / 2];
    state.counters["p95_ms"] = times.wall[times.wall.size() * 95 / 100];
    state.counters["worst_ms"] = times.wall.back();
    state.counters["cpu_median_ms"] = times.cpu[times.cpu.size() / 2];
    state.counters["cpu_worst_ms"] = times.cpu.back();
}

// Every burning tick of a whole burn: the fire's advance and picture, the picture's copy into the layer's image,
// and the repaint of the flames at device pixels. Median and worst over the burn.
void burningTick(benchmark::State& state) {
    const auto picture = printPicture();
    FixedWords words;
    FrameTimes times;
    for (auto _ : state) {
        Stage stage;
        int done = 0;
        auto burning = BurningPaper::start(
            nullptr, picture, hung, scale, false, [&] { ++done; }, words);
        burning->canvasLayer()->setFrame({0, 0, canvasWidth, canvasHeight});
        const QRectF area = Stage::onView(burning->flames()->frame());
        double total = 0;
        while (done == 0) {
            const FrameTimer timer;
            stage.clock.advance(seconds(frameInterval));
            if (burning->isReleased()) stage.paint(*burning->canvasLayer(), area);
            if (burning->isReleased()) times.add(timer);
            total += timer.wallMilliseconds();
        }
        state.SetIterationTime(total / 1000);
    }
    reportFrames(state, std::move(times));
}
BENCHMARK(burningTick)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// From the throw to the first let-go frame on screen: the fire's plan, the let-go's sheet and the flames layer,
// the first tick and the paint of the whole canvas.
void throwToFirstFrame(benchmark::State& state) {
    const auto picture = printPicture();
    FixedWords words;
    Stage stage;
    for (auto _ : state) {
        auto burning = BurningPaper::start(
            nullptr, picture, hung, scale, false, [] {}, words);
        burning->canvasLayer()->setFrame({0, 0, canvasWidth, canvasHeight});
        stage.clock.advance(seconds(frameInterval));
        stage.paint(*burning->canvasLayer(), QRectF(0, 0, canvasWidth, canvasHeight));
        benchmark::DoNotOptimize(stage.screen.constBits());
        state.PauseTiming();
        burning.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(throwToFirstFrame)->Unit(benchmark::kMillisecond);

// The shredder's set-up: its layers, the strips cut from the picture and every animation, in one call; argument
// 1 for the whole strip with its lead.
void shredderSetUp(benchmark::State& state) {
    const auto picture = printPicture();
    FixedWords words;
    const bool whole = state.range(0) == 1;
    Stage stage;
    for (auto _ : state) {
        state.PauseTiming();
        auto canvas = Layer::make();
        canvas->setFrame({0, 0, canvasWidth, canvasHeight});
        state.ResumeTiming();
        shredPaper(
            picture, picture, whole, canvas, 2, [] {}, hung, hung.height, 6, 220, scale, words);
        state.PauseTiming();
        // Its layers go with the completion that the removal makes due.
        canvas.reset();
        stage.clock.runDue();
        state.ResumeTiming();
    }
}
BENCHMARK(shredderSetUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every frame of a shred, repainted whole: the sheet going into the mouth, then the fourteen strips turning,
// swaying and fading as they fall. The print hangs 600 points long from 60 points below the top, so that every
// strip falls on screen. Median and worst over the shred.
void shredderFrame(benchmark::State& state) {
    const auto picture = printPicture(600);
    FixedWords words;
    Stage stage;
    FrameTimes times;
    for (auto _ : state) {
        auto canvas = Layer::make();
        canvas->setFrame({0, 0, canvasWidth, canvasHeight});
        const CanvasRect frame{40, 1100 - 60 - 600, 444, 600};
        int done = 0;
        shredPaper(
            picture, picture, false, canvas, 2, [&] { ++done; }, frame, frame.height, 6, 220, scale, words);
        double total = 0;
        while (done == 0) {
            const FrameTimer timer;
            stage.clock.advance(seconds(frameInterval));
            stage.paint(*canvas, QRectF(0, 0, canvasWidth, canvasHeight));
            times.add(timer);
            total += timer.wallMilliseconds();
        }
        state.SetIterationTime(total / 1000);
    }
    reportFrames(state, std::move(times));
}
BENCHMARK(shredderFrame)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
