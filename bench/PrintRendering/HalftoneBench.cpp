// Every halftone method on the longest print (384 × 8000), and Floyd–Steinberg against ImageMagick's on the
// same picture.
#include "PrintRendering/Halftone.h"
#include "PrintRendering/Tone.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>

using namespace quillop;

namespace {

// A photograph stand-in: smooth waves of grey over the whole range, with some fine detail.
const Raster& longestPicture() {
    // Made once, on the first call; callers fetch it before their timed loop, so building it is
    // not measured.
    static const Raster picture = [] {
        std::vector<std::uint8_t> pixels(384 * 8000);
        for (int y = 0; y < 8000; ++y)
            for (int x = 0; x < 384; ++x) {
                // The waves add at most 90 + 30 to 128, so v stays between 8 and 248. The clamp
                // guards the conversion to a byte should the amplitudes be raised.
                const double v = 128 + 90 * std::sin(x / 23.0) * std::cos(y / 41.0) + 30 * std::sin((x + y) / 5.0);
                pixels[std::size_t(y * 384 + x)] = std::uint8_t(std::clamp(v, 0.0, 255.0));
            }
        return Raster(384, 8000, std::move(pixels));
    }();
    return picture;
}

void halftone(benchmark::State& state, Halftone method) {
    const Raster& picture = longestPicture();
    for (auto _ : state) benchmark::DoNotOptimize(method.rows(picture));
    // An item is one row of the picture, so the reported rate is rows per second and can be
    // compared between methods.
    state.SetItemsProcessed(state.iterations() * picture.height());
}

void toneCurve(benchmark::State& state) {
    const Raster& picture = longestPicture();
    const Tone tone{HalftoneMethod::floydSteinberg, 0.1, 0.2, {}};
    for (auto _ : state) benchmark::DoNotOptimize(tone.adjusted(picture));
    state.SetItemsProcessed(state.iterations() * picture.height());
}

// ImageMagick's convert on the same picture, as a whole process: reading the PGM, dithering to two greys,
// writing a PBM. The baseline run on a 1 × 1 picture shows what the process itself costs.
void imageMagick(benchmark::State& state, bool baseline) {
    const QString convert = "/usr/bin/convert";
    QProcess version;
    version.start(convert, {"-version"});
    // The output is checked as well as the start, because a program at this path need not be
    // ImageMagick. Skipping with an error keeps the other benchmarks running.
    if (!version.waitForFinished(10000) || !version.readAllStandardOutput().contains("ImageMagick")) {
        state.SkipWithError("ImageMagick's convert is not installed (scripts/setup.sh installs it)");
        return;
    }
    QTemporaryDir dir;
    const Raster small(1, 1);
    const Raster& picture = baseline ? small : longestPicture();
    const QString input = dir.filePath("in.pgm");
    QFile file(input);
    file.open(QIODevice::WriteOnly);
    // A binary PGM is a short text header followed by raw bytes, one per pixel up to the maximum
    // 255. The long picture's header reads P5, then 384 8000, then 255.
    file.write(QByteArray("P5\n") + QByteArray::number(picture.width()) + " " + QByteArray::number(picture.height()) +
               "\n255\n");
    file.write(reinterpret_cast<const char*>(picture.pixels().data()), qsizetype(picture.pixels().size()));
    // Closing writes out what QFile still buffers, so convert finds the whole picture.
    file.close();
    // The remap picture holds only black and white, which leaves the dithering just those two
    // colours to choose from.
    const QStringList arguments{input,    "-dither",        "FloydSteinberg",
                                "-remap", "pattern:gray50", dir.filePath("out.pbm")};
    for (auto _ : state) {
        // The clock covers starting the process, its work and waiting for its end. It is read
        // again before process is destroyed, so that cleanup stays out of the figure.
        const auto start = std::chrono::steady_clock::now();
        QProcess process;
        process.start(convert, arguments);
        // waitForFinished also returns false when the program could not start or ran past 60
        // seconds, so each of these ends the benchmark instead of recording a time.
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("convert failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The baseline counts a single row here, so compare its time and not its rate with the full
    // run.
    state.SetItemsProcessed(state.iterations() * picture.height());
}

} // namespace

// The method is built once, when the benchmark is registered, and passed to halftone by value; the
// timed loop calls only rows.
BENCHMARK_CAPTURE(halftone, threshold, Halftone::threshold(160))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(halftone, floydSteinberg, Halftone::floydSteinberg())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(halftone, atkinson, Halftone::atkinson())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(halftone, bayer, Halftone::bayer())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(halftone, halftoneDots, Halftone::halftoneDots())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(halftone, ascii, Halftone::ascii(AsciiArt{}))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(halftone, asciiBraille, Halftone::ascii(AsciiArt{AsciiStyle::braille, std::nullopt, 48, true}))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(toneCurve)->Unit(benchmark::kMillisecond);
// UseManualTime makes the library use the durations given to SetIterationTime, so every completed
// iteration has to set one.
BENCHMARK_CAPTURE(imageMagick, floydSteinberg, false)->UseManualTime()->Unit(benchmark::kMillisecond);
// Subtract this time from the run above to estimate what reading, dithering and writing the long
// picture cost.
BENCHMARK_CAPTURE(imageMagick, processBaseline, true)->UseManualTime()->Unit(benchmark::kMillisecond);
