#include "FullSizePrint.h"
#include "PrintRendering/PaperModels/PaperFire.h"

#include <benchmark/benchmark.h>

using namespace quillop;

namespace {

// One display frame of the burn (advance by 1/60 s, then render), averaged over the whole burn: each time
// the fire goes out it starts again from a copy made before the timing.
void fireFrame(benchmark::State& state) {
    const PaperFire start = *PaperFire::make(bench::fullSizePrint(), 2, 0x5EED);
    PaperFire fire = start;
    for (auto _ : state) {
        if (fire.isOut()) {
            state.PauseTiming();
            fire = start;
            state.ResumeTiming();
        }
        fire.advance(1.0 / 60);
        benchmark::DoNotOptimize(fire.image());
    }
}
BENCHMARK(fireFrame)->Unit(benchmark::kMillisecond);

// The busiest frame: the front half way up the sheet.
void fireFrameMidBurn(benchmark::State& state) {
    PaperFire middle = *PaperFire::make(bench::fullSizePrint(), 2, 0x5EED);
    while (middle.time() < 2.0) middle.advance(0.1);
    for (auto _ : state) {
        state.PauseTiming();
        PaperFire fire = middle;
        state.ResumeTiming();
        fire.advance(1.0 / 60);
        benchmark::DoNotOptimize(fire.image());
    }
}
BENCHMARK(fireFrameMidBurn)->Unit(benchmark::kMillisecond);

// Rendering alone at that moment.
void fireImageMidBurn(benchmark::State& state) {
    PaperFire fire = *PaperFire::make(bench::fullSizePrint(), 2, 0x5EED);
    while (fire.time() < 2.0) fire.advance(0.1);
    for (auto _ : state) benchmark::DoNotOptimize(fire.image());
}
BENCHMARK(fireImageMidBurn)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Planning the burn, once at the start of the animation.
void firePlan(benchmark::State& state) {
    const RgbaPicture picture = bench::fullSizePrint();
    for (auto _ : state) benchmark::DoNotOptimize(PaperFire::make(picture, 2, 0x5EED));
}
BENCHMARK(firePlan)->Unit(benchmark::kMillisecond);

} // namespace
