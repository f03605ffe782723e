// "Paste" of a large picture that another program holds on the clipboard of a real X server: a 30 MB PNG
// (3200 × 3200 pixels of three bytes, stored without compression) that xclip sends in pieces. The time from the
// paste to the picture in the model, laid out, and the resident memory the paste took at its peak above what the
// process held before. Run it as `taskset -c 0,1 QuillopBench --benchmark_filter=Paste` to hold the application
// and the X server to two cores.
#include "../BenchApplication.h"
#include "Quillop/MainWindow/Compose/ClipboardPaste.h"
#include "Quillop/Model/AppModel.h"
#include "WindowBench.h"
#include "support/ClipboardOwner.h"
#include "support/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

using namespace quillop;

namespace {

// Every pixel different from its neighbours, so that the stored PNG is as large as its pixels.
QByteArray largePng() {
    QImage picture(3200, 3200, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < picture.width() * 3; ++x) row[x] = uchar((x * 7 + y * 13) & 0xFF);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100: no compression.
    picture.save(&buffer, "PNG", 100);
    return png;
}

void BM_PasteALargePictureSentInPieces(benchmark::State& state) {
    if (bench::x11Application() == nullptr) {
        state.SkipWithError("no X server");
        return;
    }
    bench::application();
    QTemporaryDir folder;
    const QString path = folder.filePath("large.png");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(largePng());
    }
    const test::ClipboardOwner owner(*bench::x11State().server, path);
    if (!owner.holds()) {
        state.SkipWithError("xclip never held the clipboard");
        return;
    }
    const test::ProcessMemory memory;
    double peakAbove = 0;
    double residentBefore = 0;
    double peak = 0;
    for (auto _ : state) {
        bench::LiveInstallation installation;
        AppModel& model = installation.model;
        const long before = memory.residentKiB();
        memory.resetPeak();
        QElapsedTimer pasted;
        pasted.start();
        pasteClipboard(model);
        if (!bench::runUntil([&] { return model.imageComposition().picture() || model.message(); },
                             std::chrono::seconds(120))) {
            state.SkipWithError("the picture never came");
            return;
        }
        state.SetIterationTime(double(pasted.nsecsElapsed()) / 1e9);
        if (!model.imageComposition().picture()) {
            state.SkipWithError(model.message()->text.c_str());
            return;
        }
        peakAbove = std::max(peakAbove, double(memory.peakKiB() - before) / 1024.0);
        residentBefore = double(before) / 1024.0;
        peak = std::max(peak, double(memory.peakKiB()) / 1024.0);
    }
    state.counters["peakMiBAbove"] = peakAbove;
    state.counters["residentMiBBefore"] = residentBefore;
    state.counters["peakMiB"] = peak;
    state.counters["fileMB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_PasteALargePictureSentInPieces)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
