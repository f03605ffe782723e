#include "Paint/BundledFonts.h"
#include "Paint/DrawnSticker.h"

#include <benchmark/benchmark.h>

using namespace quillop;

namespace {

// One sticker drawn afresh (what a cache miss costs): its shapes, outlines, words and wear, at the placed size
// times the factor (1 is a placed sticker at scale 1; 4 a sticker dragged four times as large).
void drawSticker(benchmark::State& state) {
    static const bool fonts = [] {
        BundledFonts::setUp();
        return true;
    }();
    (void)fonts;
    const auto kind = allStickerKinds()[std::size_t(state.range(0))];
    const std::int64_t w = stickerSpec(kind).size * state.range(1);
    const std::string words = stickerSpec(kind).words ? stickerSpec(kind).words->text : "";
    for (auto _ : state)
        benchmark::DoNotOptimize(drawnSticker(kind, w, w * 4 / 5, std::nullopt, words).ink.bits().data());
    state.SetLabel(std::string(rawValue(kind)));
}
BENCHMARK(drawSticker)->ArgsProduct({{0, 2, 8, 9, 11, 14}, {1, 4}})->Unit(benchmark::kMicrosecond);

} // namespace
