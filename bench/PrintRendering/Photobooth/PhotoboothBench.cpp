#include "PrintRendering/Photobooth/Backdrop.h"
#include "PrintRendering/Photobooth/Photobooth.h"

#include <benchmark/benchmark.h>

using namespace quillop;

// Painting one backdrop at the frame size: what the cache saves on a repeated render.
static void paintBackdrop(benchmark::State& state) {
    const Backdrop backdrop = Backdrop::allCases[std::size_t(state.range(0))];
    int variant = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Backdrop::render(384, 288, variant++ % 4, {"X-MAS 2026"}, backdrop));
    state.SetLabel(std::string(backdrop.rawValue()));
}
BENCHMARK(paintBackdrop)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// A four-shot strip with a mix of backdrops and hats, its backdrops already kept: a preview redrawn.
static void fourShotStrip(benchmark::State& state) {
    std::vector<BoothShot> shots;
    for (int v = 0; v < 4; ++v) {
        Raster greys(384, 288);
        for (int y = 0; y < 288; ++y)
            for (int x = 0; x < 384; ++x) greys.setPixel(x, y, std::uint8_t((x + 2 * y) & 255));
        std::vector<std::uint8_t> person(384 * 288, 0);
        for (int y = 100; y < 288; ++y)
            for (int x = 120; x < 264; ++x) person[std::size_t(y * 384 + x)] = 255;
        const BoothFace face{{BoothPoint{172, 150}, BoothPoint{212, 150}}, BoothPoint{192, 168}};
        shots.emplace_back(std::move(greys), std::move(person), std::vector{face}, v);
    }
    BoothLook look;
    look.method = HalftoneMethod(state.range(0));
    look.background = Photobooth::Background::mix;
    look.hat = Hat::mix;
    for (auto _ : state) benchmark::DoNotOptimize(Photobooth::rows(shots, look));
    state.SetLabel(std::string(rawValue(look.method)));
}
BENCHMARK(fourShotStrip)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
