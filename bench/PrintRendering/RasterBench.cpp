#include "PrintRendering/Raster.h"

#include <benchmark/benchmark.h>

using namespace quillop;

// The last step of every print: the longest job's grey raster to printer rows.
static void rowsOfLongestPrint(benchmark::State& state) {
    Raster raster(384, 8000);
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) raster.setPixel(x, y, std::uint8_t((x * 7 + y * 13) & 255));
    for (auto _ : state) benchmark::DoNotOptimize(raster.rows(128));
    state.SetItemsProcessed(state.iterations() * raster.height());
}
BENCHMARK(rowsOfLongestPrint)->Unit(benchmark::kMillisecond);
