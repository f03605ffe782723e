// The screen paper on a real X server: how often the paper view is painted while a print feeds out below a
// 16000-row strip and while that strip zooms, and the longest wait between two paints. A 1512 × 982-point screen
// at two pixels a point, as the application runs there; run it as `taskset -c 0,1 QuillopBench
// --benchmark_filter=paperOnScreen` to hold the application and the X server to two cores.
#include "BenchApplication.h"
#include "Quillop/Layers/FrameClock.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"
#include "Runtime/RealClock.h"
#include "support/TaskTesting.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

using namespace quillop;

namespace {

QApplication* feedApplication() {
    return bench::x11Application();
}

// The times at which the paper view was painted.
class PaintTimes final : public QObject {
public:
    explicit PaintTimes(QObject* watched) { watched->installEventFilter(this); }
    void start() {
        times.clear();
        clock.start();
    }
    qint64 now() const { return clock.nsecsElapsed(); }
    // Frames a second, and the longest gap in milliseconds, of the paints from `from` nanoseconds on.
    std::pair<double, double> measures(qint64 from = 0) const {
        std::vector<qint64> after;
        std::copy_if(times.begin(), times.end(), std::back_inserter(after), [from](qint64 t) { return t >= from; });
        if (after.size() < 2) return {0, 0};
        double worst = 0;
        for (std::size_t i = 1; i < after.size(); ++i) worst = std::max(worst, double(after[i] - after[i - 1]));
        return {double(after.size() - 1) / (double(after.back() - after.front()) / 1e9), worst / 1e6};
    }

    std::vector<qint64> times;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) times.push_back(clock.nsecsElapsed());
        return false;
    }

private:
    QElapsedTimer clock;
};

// Half of a 16000-row strip: a print of 7975 rows with a fine pattern.
PrintJob halfStrip(int seed) {
    std::vector<Scanline> rows;
    for (int i = 0; i < 7975; ++i)
        rows.emplace_back([i, seed](int x) { return (x / 3 + i / 4 + seed) % 7 < 2 && i % 16 < 12; });
    return PrintJob{"Long", std::move(rows), PrintSource::api, std::nullopt, std::nullopt};
}

bool feedOut(ScreenPaper& paper, PrintJob job) {
    auto fed = std::make_shared<test::TaskOutcome<void>>();
    QCoro::Task<> watcher = test::captureOutcome(paper.show(std::move(job)), fed);
    return bench::runUntil([&] { return fed->done; }, std::chrono::seconds(20));
}

void paperOnScreen(benchmark::State& state) {
    if (feedApplication() == nullptr) {
        state.SkipWithError("no X server");
        return;
    }
    RealClock clock;
    FrameClock frames(clock, FrameClock::displayInterval());
    double feedFps = 0, feedWorst = 0, zoomFps = 0, zoomWorst = 0, zoomStart = 0;
    int runs = 0;
    for (auto _ : state) {
        QCursor::setPos(10, 900);
        ScreenPaper paper(clock, frames);
        if (!feedOut(paper, halfStrip(0))) state.SkipWithError("the first print did not feed out");
        PaintTimes paints(paper.view());

        // The second half feeds out over the first: 8025 rows, four seconds.
        paints.start();
        if (!feedOut(paper, halfStrip(3))) state.SkipWithError("the second print did not feed out");
        const auto [fps, worst] = paints.measures();
        feedFps += fps;
        feedWorst = std::max(feedWorst, worst);

        // The pointer rests on the paper: 0.35 s later it zooms in over 0.2 s, the picture rendered again for
        // its taller lead. The wait before the zoom's first frame counts apart.
        paints.start();
        const QRect panel = paper.panel()->geometry();
        const qint64 moved = paints.now();
        QCursor::setPos(panel.center().x(), panel.top() + 100);
        bench::runUntil([&] { return paper.zoomed(); }, std::chrono::seconds(5));
        bench::runUntil([&] { return !paper.isZooming(); }, std::chrono::seconds(5));
        const qint64 rested = moved + 350'000'000;
        const auto first = std::find_if(paints.times.begin(), paints.times.end(), [&](qint64 t) { return t > rested; });
        if (first != paints.times.end()) zoomStart = std::max(zoomStart, double(*first - rested) / 1e6);
        const auto [zfps, zworst] = paints.measures(rested);
        zoomFps += zfps;
        zoomWorst = std::max(zoomWorst, zworst);
        ++runs;
        paper.hide();
    }
    state.counters["feedFps"] = feedFps / std::max(1, runs);
    state.counters["feedWorstGapMs"] = feedWorst;
    state.counters["zoomFps"] = zoomFps / std::max(1, runs);
    state.counters["zoomWorstGapMs"] = zoomWorst;
    state.counters["zoomFirstFrameMs"] = zoomStart;
}
BENCHMARK(paperOnScreen)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace
