// The History page on a real X server with a full history of long prints (100 entries, every other one 8000
// rows): switching to the page until its first paint and until every tile in sight shows its picture, then the
// grid scrolled a step a frame and relaid out at another window width, each step to its repaint. Run it as
// `taskset -c 0,1 QuillopBench --benchmark_filter=History` to hold the application and the X server to two
// cores; a frame must stay under 16.7 ms.
#include "Quillop/MainWindow/History/HistoryGrid.h"
#include "Quillop/MainWindow/History/HistoryPage.h"
#include "Quillop/MainWindow/MainView.h"
#include "Quillop/MainWindow/MainWindowController.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/ManagedPrinters.h"
#include "Runtime/VirtualClock.h"
#include "support/Waiting.h"
#include "support/XServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <numeric>

using namespace quillop;

namespace {

// The X server, a home of the benchmark's own and the application object, made once for the program.
QApplication* historyApplication() {
    static std::unique_ptr<test::XServer> server;
    static std::unique_ptr<QTemporaryDir> home;
    // Never deleted: the X server it talks to stops at exit first.
    static QApplication* app = nullptr;
    if (!app) {
        server = std::make_unique<test::XServer>();
        if (!server->start(QSize(1600, 1000))) return nullptr;
        home = std::make_unique<QTemporaryDir>();
        const QByteArray root = home->path().toUtf8();
        setenv("HOME", root.constData(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
        setenv("DISPLAY", server->display().toUtf8().constData(), 1);
        setenv("XAUTHORITY", server->authority().toUtf8().constData(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        unsetenv("WAYLAND_DISPLAY");
        static int argc = 1;
        static char name[] = "QuillopBench";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        app->setOrganizationName("Quillop");
        app->setApplicationName("Quillop");
    }
    return app;
}

// Counts the paints of the widget that `watched` gives at the moment of each paint.
class Paints final : public QObject {
public:
    explicit Paints(std::function<QWidget*()> watched) : watched_(std::move(watched)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Paints() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object == watched_()) ++count;
        return false;
    }
    // Runs the event loop until one more paint has happened; false after 5 s without one.
    bool next() {
        const int seen = count;
        return test::waitUntil([&] { return count > seen; }, std::chrono::seconds(5));
    }
    int count = 0;

private:
    std::function<QWidget*()> watched_;
};

// A print of `rows` rows with a fine pattern that differs with `seed`.
PrintJob longPrint(int rows, int seed) {
    std::vector<Scanline> lines;
    lines.reserve(std::size_t(rows));
    for (int row = 0; row < rows; ++row)
        lines.emplace_back([row, seed](int x) { return (x / 3 + row / 4 + seed) % 7 < 2 && row % 16 < 12; });
    return PrintJob{"Print " + std::to_string(seed), std::move(lines), PrintSource::api, std::nullopt, std::nullopt};
}

struct HistoryApplication {
    VirtualClock clock;
    AppModel model{clock, [this](AppSettings& settings, bool lighter, int intensity) {
                       return std::make_unique<ManagedPrinters>(settings, lighter, intensity, clock,
                                                                [] { return std::unique_ptr<Central>(); });
                   }};
    HistoryApplication() {
        if (model.history().entries().size() == PrintHistory::limit) return;
        for (int i = 0; i < int(PrintHistory::limit); ++i)
            model.history().record(longPrint(i % 2 ? 8000 : 1000 + 700 * (i % 10), i), HistoryEntry::Outcome::printed(),
                                   std::nullopt, clock.date());
    }
};

HistoryPage* shownHistory(MainWindowController& controller) {
    return controller.view() ? qobject_cast<HistoryPage*>(controller.view()->page()) : nullptr;
}

double milliseconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_HistoryPageOnScreen(benchmark::State& state) {
    if (historyApplication() == nullptr) {
        state.SkipWithError("no X server");
        return;
    }
    HistoryApplication app;
    MainWindowController controller(app.model);
    app.model.setTab(AppModel::Tab::text);
    controller.show();
    controller.window()->resize(1400, 900);
    test::waitUntil([&] { return controller.window()->isVisible(); });
    Paints gridPaints([&] {
        HistoryPage* page = shownHistory(controller);
        return page ? page->grid().viewport() : nullptr;
    });

    double firstPaint = 0, fullPaint = 0;
    int switches = 0;
    std::vector<double> scrollFrames, relayoutFrames;
    for (auto _ : state) {
        app.model.setTab(AppModel::Tab::text);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::waitUntil([] { return false; }, std::chrono::milliseconds(50));

        // To History: the first paint, then every tile in sight with its picture.
        QElapsedTimer timer;
        timer.start();
        app.model.setTab(AppModel::Tab::history);
        if (!gridPaints.next()) state.SkipWithError("the grid did not paint");
        firstPaint += milliseconds(timer);
        HistoryPage* page = shownHistory(controller);
        HistoryGrid& grid = page->grid();
        const auto inSight = [&] {
            const auto [first, last] = grid.layout().tilesIn(
                grid.verticalScrollBar()->value(), grid.verticalScrollBar()->value() + grid.viewport()->height());
            for (int i = first; i < last; ++i)
                if (!grid.thumbnails().isLoaded(grid.entries()[std::size_t(i)].id)) return false;
            return true;
        };
        test::waitUntil(inSight, std::chrono::seconds(20));
        QCoreApplication::processEvents();
        fullPaint += milliseconds(timer);
        ++switches;

        // Scrolled down twelve pixels a frame, each step to its repaint; pictures load meanwhile.
        QScrollBar& bar = *grid.verticalScrollBar();
        for (int value = 0; value + 12 <= bar.maximum() && scrollFrames.size() < 4000; value += 12) {
            QElapsedTimer frame;
            frame.start();
            bar.setValue(value + 12);
            if (!gridPaints.next()) break;
            scrollFrames.push_back(milliseconds(frame));
        }
        // The window narrowed and widened again: the grid takes another number of columns.
        for (int step = 0; step < 10; ++step) {
            QElapsedTimer frame;
            frame.start();
            controller.window()->resize(step % 2 ? 1400 : 1100, 900);
            if (!gridPaints.next()) break;
            relayoutFrames.push_back(milliseconds(frame));
        }
        bar.setValue(0);
    }
    const auto mean = [](const std::vector<double>& values) {
        return values.empty() ? 0.0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
    };
    const auto worst = [](const std::vector<double>& values) {
        return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    };
    state.counters["firstPaintMs"] = firstPaint / std::max(1, switches);
    state.counters["allPicturesMs"] = fullPaint / std::max(1, switches);
    state.counters["scrollFrameMs"] = mean(scrollFrames);
    state.counters["scrollWorstMs"] = worst(scrollFrames);
    std::vector<double> sorted = scrollFrames;
    std::sort(sorted.begin(), sorted.end());
    state.counters["scrollP95Ms"] = sorted.empty() ? 0.0 : sorted[sorted.size() * 95 / 100];
    state.counters["relayoutFrameMs"] = mean(relayoutFrames);
    state.counters["relayoutWorstMs"] = worst(relayoutFrames);
}
BENCHMARK(BM_HistoryPageOnScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
