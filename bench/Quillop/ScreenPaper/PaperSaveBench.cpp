// Saving a long print as a picture: the PNG of an 8000-row print at 3 pixels a dot (1404 × 24252 pixels), made off
// the main thread, and the file written on it, into a folder where the name is taken twice already so that the
// save looks for the next free one. Run it as `taskset -c 0,1 QuillopBench --benchmark_filter=save` to hold it
// to two cores.
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "Quillop/ScreenPaper/PaperActions.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

using namespace quillop;

namespace {

std::vector<Scanline> longPrint() {
    std::vector<Scanline> rows;
    for (int i = 0; i < 8000; ++i) rows.emplace_back([i](int x) { return (x / 3 + i / 4) % 7 < 2 && i % 16 < 12; });
    return rows;
}

// The part of a save made off the main thread.
void savePicturePng(benchmark::State& state) {
    const std::vector<Scanline> rows = longPrint();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::optional<std::vector<std::uint8_t>> png = PaperPicture::pngData(rows, PaperPicture::pngScale);
        if (!png) state.SkipWithError("no PNG");
        bytes = png ? png->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pngMiB"] = double(bytes) / (1024 * 1024);
}
BENCHMARK(savePicturePng)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part made on the main thread once the PNG is there: the folder, the free name and the write.
void savePictureFile(benchmark::State& state) {
    const std::optional<std::vector<std::uint8_t>> png = PaperPicture::pngData(longPrint(), PaperPicture::pngScale);
    if (!png) {
        state.SkipWithError("no PNG");
        return;
    }
    QTemporaryDir root;
    const QString folder = root.filePath("Documents/Quillop");
    PaperActions::saveFile(folder, "2024-05-01 09.30 Note.png", *png);
    PaperActions::saveFile(folder, "2024-05-01 09.30 Note.png", *png);
    for (auto _ : state) {
        const PaperActions::Saved saved = PaperActions::saveFile(folder, "2024-05-01 09.30 Note.png", *png);
        if (!saved.file) state.SkipWithError(saved.failure.c_str());
        state.PauseTiming();
        if (saved.file) QFile::remove(*saved.file);
        state.ResumeTiming();
    }
}
BENCHMARK(savePictureFile)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
