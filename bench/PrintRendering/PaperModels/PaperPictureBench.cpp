#include "PrintRendering/PaperModels/PaperPicture.h"

#include <benchmark/benchmark.h>

using namespace quillop;

namespace {

// The longest print, 8000 rows, with text-like ink.
std::vector<Scanline> longestPrint() {
    std::vector<Scanline> rows;
    for (int i = 0; i < 8000; ++i) rows.emplace_back([i](int x) { return (x / 3 + i / 4) % 7 < 2 && i % 16 < 12; });
    return rows;
}

// The sheet of a copied or saved print: 3 pixels a dot, 1404 x 24252 pixels.
void sheetAtPngScale(benchmark::State& state) {
    const std::vector<Scanline> rows = longestPrint();
    for (auto _ : state) benchmark::DoNotOptimize(PaperPicture::image(rows, PaperPicture::pngScale, 444, 0));
}
BENCHMARK(sheetAtPngScale)->Unit(benchmark::kMillisecond);

// The same sheet with its PNG, as a copy or a save makes it.
void sheetPng(benchmark::State& state) {
    const std::vector<Scanline> rows = longestPrint();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto png = PaperPicture::pngData(rows, PaperPicture::pngScale);
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(png);
    }
    state.counters["PNG bytes"] = double(bytes);
}
BENCHMARK(sheetPng)->Unit(benchmark::kMillisecond);

// A pin's sheet: one pixel a dot, a quarter turn.
void pinSheet(benchmark::State& state) {
    const std::vector<Scanline> rows = longestPrint();
    for (auto _ : state) benchmark::DoNotOptimize(PaperPicture::image(rows, 1, 444, 1));
}
BENCHMARK(pinSheet)->Unit(benchmark::kMillisecond);

} // namespace
