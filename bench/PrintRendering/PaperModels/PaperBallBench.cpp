#include "FullSizePrint.h"
#include "PrintRendering/PaperModels/PaperBall.h"

#include <benchmark/benchmark.h>

using namespace quillop;

namespace {

// One display frame of the crumpling: the whole canvas rendered at a given progress (per mille).
void ballFrame(benchmark::State& state) {
    const PaperBall ball = *PaperBall::make(bench::fullSizePrint(), 0xBA11, 2);
    const double progress = double(state.range(0)) / 1000;
    for (auto _ : state) benchmark::DoNotOptimize(ball.image(progress));
}
BENCHMARK(ballFrame)->Arg(100)->Arg(500)->Arg(900)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Cutting the ball's facets, once at the start of the animation.
void ballMake(benchmark::State& state) {
    const RgbaPicture picture = bench::fullSizePrint();
    for (auto _ : state) benchmark::DoNotOptimize(PaperBall::make(picture, 0xBA11, 2));
}
BENCHMARK(ballMake)->Unit(benchmark::kMillisecond);

// The finished ball's square picture, made once for the throw.
void ballFinal(benchmark::State& state) {
    const PaperBall ball = *PaperBall::make(bench::fullSizePrint(), 0xBA11, 2);
    for (auto _ : state) benchmark::DoNotOptimize(ball.finalImage());
}
BENCHMARK(ballFinal)->Unit(benchmark::kMillisecond);

} // namespace
