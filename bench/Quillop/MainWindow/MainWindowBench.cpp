// The main window's speed: from openWindow to the window's first paint, and from new rows to the repainted paper
// preview, for a 60-line list and an 8000-row print (only the part of the sheet in sight is painted). On the
// offscreen platform unless another is asked for, with settings and data in a folder of the benchmark's own.
#include "PrintRendering/MarkdownLayout.h"
#include "Quillop/MainWindow/MainWindowController.h"
#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/PaperColumn.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/ManagedPrinters.h"
#include "Runtime/VirtualClock.h"
#include "WindowBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace quillop;

namespace {

using bench::application;
using bench::PaintWatch;
using WindowApplication = bench::FreshInstallation;

// The window with the paper column of the Text page's rows, as the Text page lays it out.
struct Window {
    explicit Window(AppModel& model)
        : controller(model, [this](AppModel& m, AppModel::Tab tab, PageBar& bar) -> QWidget* {
              bar.setTitle("Text");
              auto* page = new QWidget();
              auto* row = new QHBoxLayout(page);
              row->setContentsMargins(0, 0, 0, 0);
              row->addStretch(1);
              column = new PaperColumn(
                  m, [&m] { return std::span<const Scanline>(m.textRows()); }, [&m] { return m.printText(); }, page);
              QObject::connect(&m, &AppModel::textRowsChanged, column, &PaperColumn::rowsChanged);
              row->addWidget(column);
              (void)tab;
              return page;
          }) {}
    PaperColumn* column = nullptr;
    MainWindowController controller;
};

std::string list(int lines, const char* item) {
    std::string text = "# Shopping\n";
    for (int i = 1; i < lines; ++i) text += "- [ ] " + std::string(item) + " " + std::to_string(i) + "\n";
    return text;
}

void BM_OpenWindowToFirstPaint(benchmark::State& state) {
    application();
    WindowApplication app;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>(app.model);
        app.model.openWindow = [&] { window->controller.show(); };
        state.ResumeTiming();
        PaintWatch watch([&] { return window->column ? window->column->preview().widget() : nullptr; });
        app.model.openWindow();
        watch.waitForPaint();
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindowToFirstPaint)->Unit(benchmark::kMillisecond);

// New rows handed to the preview, to the preview painted: the rows of a 60-line list, or an 8000-row print.
void BM_NewRowsToRepaintedPreview(benchmark::State& state) {
    application();
    WindowApplication app;
    const std::vector<Scanline> rows[2] = {
        state.range(0) == 60 ? MarkdownLayout{}.render(MarkdownDocument(list(60, "Milk"))).rows(128)
                             : std::vector<Scanline>(8000, Scanline([](int x) { return x % 3 == 0; })),
        state.range(0) == 60 ? MarkdownLayout{}.render(MarkdownDocument(list(60, "Eggs"))).rows(128)
                             : std::vector<Scanline>(8000, Scanline([](int x) { return x % 5 == 0; })),
    };
    int shown = 0;
    PaperPreview preview([&] { return std::span<const Scanline>(rows[shown]); });
    preview.resize(PaperColumn::baseWidth, 640);
    PaintWatch watch([&] { return preview.widget(); });
    preview.show();
    watch.waitForPaint();
    watch.paints = watch.seen = 0;
    watch.paintedRows = 0;
    for (auto _ : state) {
        shown = 1 - shown;
        preview.rowsChanged();
        watch.waitForPaint();
    }
    state.counters["rows"] = double(rows[0].size());
    state.counters["paintedRowsPerPaint"] = double(watch.paintedRows) / std::max(1, watch.paints);
}
BENCHMARK(BM_NewRowsToRepaintedPreview)->Arg(60)->Arg(8000)->Unit(benchmark::kMicrosecond);

// A 60-line list typed in: the model lays it out anew and the window's preview repaints.
void BM_TypedListToRepaintedPreview(benchmark::State& state) {
    application();
    WindowApplication app;
    Window window(app.model);
    const std::string lists[2] = {list(60, "Milk"), list(60, "Eggs")};
    int shown = 0;
    // Each change is a change, whatever an earlier run left in the settings.
    app.model.setMarkdown(lists[shown]);
    PaintWatch watch([&] { return window.column ? window.column->preview().widget() : nullptr; });
    window.controller.show();
    watch.waitForPaint();
    for (auto _ : state) {
        shown = 1 - shown;
        app.model.setMarkdown(lists[shown]);
        watch.waitForPaint();
    }
    state.counters["rows"] = double(app.model.textRows().size());
}
BENCHMARK(BM_TypedListToRepaintedPreview)->Unit(benchmark::kMicrosecond);

} // namespace
