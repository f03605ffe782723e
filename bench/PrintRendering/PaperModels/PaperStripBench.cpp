#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/PaperStrip.h"

#include <benchmark/benchmark.h>

using namespace quillop;

namespace {

// A print of `rows` rows with text-like ink: runs of dots on most rows.
PrintJob inkedJob(int rows) {
    PrintJob job;
    job.title = "bench";
    for (int i = 0; i < rows; ++i) job.rows.emplace_back([i](int x) { return (x / 3 + i / 4) % 7 < 2 && i % 16 < 12; });
    return job;
}

// A full strip: two prints of 7975 rows and the separator between them make the 16000-row limit.
PaperStrip fullStrip() {
    PaperStrip strip;
    strip.hang(inkedJob(7975), Date{});
    strip.hang(inkedJob(7975), Date{});
    return strip;
}

// The strip picture at the paper's width below no camera housing, with the 12 rows that hide under the top.
void renderFullStrip(benchmark::State& state) {
    const PaperStrip strip = fullStrip();
    for (auto _ : state) benchmark::DoNotOptimize(strip.render(444, 12));
    state.SetLabel("444 x 16034 pixels");
}
BENCHMARK(renderFullStrip)->Unit(benchmark::kMillisecond);

// The half-size copy shown on screens with less than one pixel per dot.
void halveFullStrip(benchmark::State& state) {
    const RgbaPicture picture = *fullStrip().render(444, 12);
    for (auto _ : state) benchmark::DoNotOptimize(PaperPicture::halve(picture));
}
BENCHMARK(halveFullStrip)->Unit(benchmark::kMillisecond);

} // namespace
