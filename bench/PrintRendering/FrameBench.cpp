#include "Paint/Bitmap.h"
#include "PrintRendering/FrameDrawing.h"
#include "PrintRendering/FrameStyle.h"

#include <benchmark/benchmark.h>

using namespace quillop;

namespace {

// One frame around a picture as wide as the composition allows for it, once per rendering of the rows.
void frameAPicture(benchmark::State& state) {
    const auto style = allFrameStyles[std::size_t(state.range(0))];
    const FrameMargins m = margins(style, false);
    const Bitmap picture(384 - m.left - m.right, 512);
    for (auto _ : state) benchmark::DoNotOptimize(Framing::frame(picture, false, style));
    state.SetLabel(std::string(rawValue(style)));
}
BENCHMARK(frameAPicture)->DenseRange(1, 10);

} // namespace
