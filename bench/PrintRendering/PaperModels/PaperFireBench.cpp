#include "PrintRendering/PaperModels/PaperFire.h"

#include <benchmark/benchmark.h>

using namespace quillop;

namespace {

// A full-width print as the screen paper shows it at a backing scale of 2: 444 points across, 888 pixels,
// reaching down a 900-point screen; cells of 2 pixels.
RgbaPicture fullSizePrint() {
    RgbaPicture picture(888, 1800);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            std::uint8_t* p = picture.pixels().data() + picture.offset(x, y);
            const std::uint8_t v = (x / 6 + y / 8) % 5 == 0 ? 35 : 251;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    return picture;
}

// One display frame of the burn (advance by 1/60 s, then render), averaged over the whole burn: each time
// the fire goes out it starts again from a copy made before the timing.
void fireFrame(benchmark::State& state) {
    const PaperFire start = *PaperFire::make(fullSizePrint(), 2, 0x5EED);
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
    PaperFire middle = *PaperFire::make(fullSizePrint(), 2, 0x5EED);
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

} // namespace

namespace {
void fireImageMidBurn(benchmark::State& state) {
    PaperFire fire = *PaperFire::make(fullSizePrint(), 2, 0x5EED);
    while (fire.time() < 2.0) fire.advance(0.1);
    for (auto _ : state) benchmark::DoNotOptimize(fire.image());
}
BENCHMARK(fireImageMidBurn)->Unit(benchmark::kMillisecond);
} // namespace
