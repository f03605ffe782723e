#include "Paint/BundledFonts.h"
#include "Paint/GlyphCapture.h"
#include "Paint/Strikes.h"
#include "Paint/TextRendering.h"

#include <benchmark/benchmark.h>

using namespace quillop;

namespace {

void setUpOnce() {
    static const bool done = [] {
        BundledFonts::setUp();
        return true;
    }();
    (void)done;
}

// A line of a text box once its glyphs are cached: copying and scaling dots, then the face styles.
void renderCachedLine(benchmark::State& state) {
    setUpOnce();
    const auto font = FontName(state.range(0));
    const Face face{state.range(1) != 0, false, false, state.range(1) != 0, false};
    const DisplayFonts fonts = ChosenFonts::current();
    for (auto _ : state)
        benchmark::DoNotOptimize(renderLine("The quick brown fox jumps", font, 24, face, fonts).ink.bits().data());
}
BENCHMARK(renderCachedLine)
    ->ArgsProduct({{int(FontName::chicago), int(FontName::anton)}, {0, 1}})
    ->ArgNames({"font", "outlined"});

// Looking up a display face's strike checks with fontconfig that its font is installed, every time.
void displayStrikeLookup(benchmark::State& state) {
    setUpOnce();
    const DisplayFonts fonts = ChosenFonts::current();
    for (auto _ : state) benchmark::DoNotOptimize(Strikes::shared().strike(FontName::bangers, 36, fonts).first.get());
}
BENCHMARK(displayStrikeLookup);

// Rasterising one character of a system font: what a first use of a glyph costs.
void captureOneGlyph(benchmark::State& state) {
    setUpOnce();
    const std::int64_t size = state.range(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            captureGlyph(U'W', "Pacifico", size, 4 * size + 8, 3 * size, (size + 1) / 2, (3 * size + 1) / 2));
}
BENCHMARK(captureOneGlyph)->Arg(24)->Arg(72);

} // namespace
