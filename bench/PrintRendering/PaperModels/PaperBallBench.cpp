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
