// Undo on the tallest document: the cost of one edit step (a snapshot, a copy-on-write of the document and
// the budget walk) once the stacks are full.
#include "Paint/PaintEngine.h"

#include <benchmark/benchmark.h>

using namespace quillop;

static void BM_InvertSelectionStepOnTallDocument(benchmark::State& state) {
    PaintEngine engine;
    engine.setViewHeight(8000);
    engine.paste(Bitmap(384, 8000));
    for (auto _ : state) engine.invertSelection();
    state.counters["steps"] = double(engine.recordedSteps());
}
BENCHMARK(BM_InvertSelectionStepOnTallDocument)->Unit(benchmark::kMillisecond);

static void BM_ScrollStep(benchmark::State& state) {
    PaintEngine engine;
    double y = 0;
    for (auto _ : state) {
        engine.scrollBy(0, y < 40 ? 1 : -40);
        y = y < 40 ? y + 1 : 0;
    }
}
BENCHMARK(BM_ScrollStep);
