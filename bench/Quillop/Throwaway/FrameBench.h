#pragma once

// What the throw-away drivers' benchmarks share: a print's picture, a fixed word source, a canvas painted as its
// view paints it, and the frame times on the wall clock and the processors. With QUILLOP_BENCH_OPAQUE=1 the canvas
// paints as its view does on a display without a compositor: without shadows, keeping only what is opaque, and
// working out the window's shape.
#include "BenchScale.h"
#include "PrintRendering/PaperModels/CanvasRect.h"
#include "PrintRendering/PaperModels/RandomSource.h"
#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerPainter.h"
#include "Quillop/Layers/OpaquePixels.h"
#include "Quillop/Layers/PoolPainting.h"
#include "Runtime/VirtualClock.h"

#include <benchmark/benchmark.h>

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace quillop::bench {

// The screen's pixels a point (2 unless QUILLOP_BENCH_SCALE says otherwise).
inline const double scale = screenScale();
constexpr double frameInterval = 1.0 / 60;
// A print 444 points wide of 1000 rows, a point a row, as the zoomed paper shows it at `scale` pixels a point,
// hung 60 points below the top of a canvas that reaches 40 points beyond it on either side.
constexpr CanvasRect hung{40, 1100 - 60 - 1000, 444, 1000};
constexpr double canvasWidth = 524;
constexpr double canvasHeight = 1100;

inline std::shared_ptr<const RgbaPicture> printPicture(int rows = 1000, int columns = 444) {
    const int s = int(scale);
    RgbaPicture picture(columns * s, rows * s);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            std::uint8_t* p = picture.pixels().data() + picture.offset(x, y);
            const bool ink = (x * 2 / s / 6 + y * 2 / s / 8) % 5 == 0 && y * 2 / s % 40 < 28;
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

// Whether the canvas paints as without a compositor (QUILLOP_BENCH_OPAQUE=1).
inline bool opaqueOnly() {
    static const bool opaque = qEnvironmentVariableIntValue("QUILLOP_BENCH_OPAQUE") == 1;
    return opaque;
}

// The canvas on a manual frame clock, painted as its view paints it: what changed, at device pixels, into the
// backing store's format.
struct Stage {
    VirtualClock clock;
    FrameClock frames{clock, seconds(frameInterval)};
    double width;
    double height;
    QImage screen;
    // The window's shape, without a compositor.
    QRegion shape;

    // The window's backing store exists before the animation.
    explicit Stage(double w = canvasWidth, double h = canvasHeight)
        : width(w), height(h), screen(int(w * scale), int(h * scale), QImage::Format_ARGB32_Premultiplied) {
        screen.setDevicePixelRatio(scale);
        screen.fill(Qt::transparent);
    }

    void paint(const Layer& root, const QRectF& area) {
        const QRectF clip = area & QRectF(0, 0, width, height);
        const auto draw = [&](QPainter& p) {
            p.setClipRect(clip);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(clip, Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            LayerPainter::paint(p, root, height, clip, !opaqueOnly());
        };
        if (!opaqueOnly()) {
            QPainter painter(&screen);
            paintInPool(painter, draw);
            return;
        }
        // Qt tells the window's painter which pixels it repaints, as its clip: what is settled after.
        screen.paintEngine()->setSystemClip(QRectF(clip.topLeft() * scale, clip.size() * scale).toAlignedRect());
        QPainter painter(&screen);
        shape = paintOpaqueInPool(painter, clip.toAlignedRect(), shape, draw);
        painter.end();
        screen.paintEngine()->setSystemClip(QRegion());
    }
    void paintAll(const Layer& root) { paint(root, QRectF(0, 0, width, height)); }
    // The part of the view a layer covers, in its painter's points (y downward).
    QRectF onView(const CanvasRect& frame) const {
        return QRectF(frame.x, height - frame.maxY(), frame.width, frame.height);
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

inline void reportFrames(benchmark::State& state, FrameTimes times) {
    std::sort(times.wall.begin(), times.wall.end());
    std::sort(times.cpu.begin(), times.cpu.end());
    state.counters["frames"] = double(times.wall.size());
    state.counters["median_ms"] = times.wall[times.wall.size() / 2];
    state.counters["p95_ms"] = times.wall[times.wall.size() * 95 / 100];
    state.counters["worst_ms"] = times.wall.back();
    state.counters["cpu_median_ms"] = times.cpu[times.cpu.size() / 2];
    state.counters["cpu_worst_ms"] = times.cpu.back();
}

} // namespace quillop::bench
