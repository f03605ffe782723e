// Lifting a print off the screen paper on a real X server. How long the 12-point pull takes to start the drag
// for prints of 100, 1000, 8000 and 65,535 rows (the print's PNG file is written while the drag runs),
// and how long one frame of the window that carries the dragged sheet under the pointer takes (move the pointer,
// place the window, let the events through), against the 16.7 ms of a 60 Hz frame. Run it as
// `taskset -c 0,1 QuillopBench --benchmark_filter=Lift` to hold the application and the X server to two cores.
#include "../BenchApplication.h"
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/ScreenPaper/DragFollower.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/QtScreens.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"
#include "Runtime/RealClock.h"
#include "Runtime/WorkPool.h"
#include "support/StripedPrint.h"
#include "support/TaskTesting.h"
#include "support/Waiting.h"

#include <benchmark/benchmark.h>

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThreadPool>

using namespace quillop;

namespace {

using quillop::test::stripes;

void BM_LiftToDragStart(benchmark::State& state) {
    if (bench::x11Application() == nullptr) {
        state.SkipWithError("no X server");
        return;
    }
    RealClock clock;
    FrameClock frames(clock, FrameClock::displayInterval());
    ScreenPaper paper(clock, frames);
    auto fed = std::make_shared<test::TaskOutcome<void>>();
    QCoro::Task<> showing = test::captureOutcome(paper.show(stripes(int(state.range(0)))), fed);
    if (!test::waitUntil([&] { return fed->done; })) {
        state.SkipWithError("the print did not feed out");
        return;
    }
    QElapsedTimer pulled;
    // The drag starts: the time is taken there, and the drag ends at once with nothing taking the print, which
    // hangs again for the next pull. Whatever the pull left to other threads (the file the drag offers) is done
    // first, so that each pull starts on idle processors, as a user's does.
    paper.runDrag = [&](QDrag&, Qt::DropActions) {
        state.SetIterationTime(double(pulled.nsecsElapsed()) / 1e9);
        workPool().waitForDone();
        if (paper.ripped() && paper.ripped()->file)
            QDir(QFileInfo(*paper.ripped()->file).absolutePath()).removeRecursively();
        return ScreenPaper::DragResult{};
    };
    for (auto _ : state) {
        const Layer& sheet = *paper.view()->paper();
        const Vec2 at{sheet.position().x, sheet.position().y - paper.topRows() * 0.5 - 20};
        paper.mouseDown(at);
        paper.mouseDragged({at.x, at.y - 6});
        pulled.start();
        paper.mouseDragged({at.x, at.y - 12});
        if (paper.strip().count() != 1) state.SkipWithError("the print did not hang again");
    }
}
BENCHMARK(BM_LiftToDragStart)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(65535)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LiftFollowerFrame(benchmark::State& state) {
    if (bench::x11Application() == nullptr) {
        state.SkipWithError("no X server");
        return;
    }
    RealClock clock;
    FrameClock frames(clock, FrameClock::displayInterval());
    // A 1000-row print at a pixel a dot, as a rip at rest drags it on a screen of two pixels a point.
    const PrintJob job = stripes(1000);
    const QImage picture = toImage(*PaperPicture::image(job.rows, 1, 444, 0));
    QtPointer pointer;
    DragFollower follower(pointer, picture, {-100, -60}, 2);
    int step = 0;
    for (auto _ : state) {
        // The pointer moves, the window follows it, and what that sends the server goes out.
        QCursor::setPos(300 + step % 400, 200 + (step / 3) % 300);
        ++step;
        follower.frame();
        QCoreApplication::processEvents();
    }
    state.counters["frames"] = follower.frames();
}
BENCHMARK(BM_LiftFollowerFrame)->Unit(benchmark::kMillisecond);

} // namespace
