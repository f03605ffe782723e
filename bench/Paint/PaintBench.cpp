#include "Paint/Bitmap.h"
#include "Paint/Painter.h"

#include <benchmark/benchmark.h>

using namespace quillop;

namespace {

// A paint-editor document one paper row wide: flood filling its open area, the costliest kernel operation.
void floodMaskOfAnOpenDocument(benchmark::State& state) {
    Painter p(Bitmap(384, state.range(0)));
    // Some obstacles so the fill has many runs to follow.
    for (std::int64_t y = 8; y < p.target.height(); y += 16) p.line({0, y}, {300, y + 8}, 1);
    const Bitmap document = p.target;
    for (auto _ : state) benchmark::DoNotOptimize(document.floodMask({383, 0}, document.bounds()));
    state.SetItemsProcessed(state.iterations() * 384 * state.range(0));
}
BENCHMARK(floodMaskOfAnOpenDocument)->Arg(512)->Arg(4096);

void fillOvalThroughAPattern(benchmark::State& state) {
    Painter p(Bitmap(384, 384));
    p.pattern = Pattern({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
    for (auto _ : state) {
        p.fillOval({0, 0, 384, 384});
        benchmark::DoNotOptimize(p.target.bits().data());
    }
}
BENCHMARK(fillOvalThroughAPattern);

void base64RoundTrip(benchmark::State& state) {
    Painter p(Bitmap(384, 1024));
    p.fillOval({0, 0, 384, 1024});
    for (auto _ : state) benchmark::DoNotOptimize(Bitmap::fromBase64(384, 1024, p.target.base64()));
}
BENCHMARK(base64RoundTrip);

} // namespace
