// The throw-away drivers' frames on the main thread, against the 16.7 ms of a 60 Hz display: run under
// `taskset -c 0,1` for a two-core machine.
#include "FrameBench.h"
#include "PrintRendering/PaperModels/RandomSource.h"
#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerPainter.h"
#include "Quillop/Throwaway/BurningPaper.h"
#include "Quillop/Throwaway/Shredder.h"

using namespace quillop;
using namespace quillop::bench;

namespace {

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
        const QRectF area = stage.onView(burning->flames()->frame());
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
