// The compose pages' speed, in the main window as the application builds it: from a key typed into the Text
// page's editor to the repainted paper preview, for a 60-line list and a text of 2,000 rows; the main thread's time
// a key costs while typing into a text of megabytes; and how many times a second the Image page's preview repaints
// while the brightness slider is dragged over a 4032 × 3024 photo. On the offscreen platform unless another is
// asked for; run it as `taskset -c 0,1 QuillopBench --benchmark_filter='Keystroke|Typing|BrightnessDrag'` to hold
// it to two cores.
#include "Quillop/MainWindow/Compose/AdjustmentSlider.h"
#include "Quillop/MainWindow/Compose/ImageForm.h"
#include "Quillop/MainWindow/Compose/ImagePage.h"
#include "Quillop/MainWindow/Compose/MarkdownEditor.h"
#include "Quillop/MainWindow/Compose/TextPage.h"
#include "Quillop/MainWindow/Compose/ToneControls.h"
#include "Quillop/MainWindow/MainView.h"
#include "Quillop/MainWindow/MainWindowController.h"
#include "Quillop/MainWindow/PaperColumn.h"
#include "Quillop/Model/AppModel.h"
#include "WindowBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <memory>

#include <time.h>

using namespace quillop;

namespace {

using bench::application;
using bench::PaintWatch;

// A fresh installation with no printers on the real clock, and its main window as the application makes it.
struct ComposeApplication : bench::LiveInstallation {
    ComposeApplication() {
        model.openWindow = [this] { controller.show(); };
    }
    QWidget* page() const { return controller.view() ? controller.view()->page() : nullptr; }

    MainWindowController controller{model};
};

std::string text(int lines, bool list) {
    std::string made = "# Shopping\n";
    for (int i = 1; i < lines; ++i)
        made += (list ? "- [ ] Milk " : "A line of the letter, number ") + std::to_string(i) + "\n";
    return made;
}

// One key typed at the end of the text, then taken back: each is laid out anew and the preview repainted. The
// argument is the lines of a list, or with a second argument of 1 the rows that a plain text is made to render.
void BM_KeystrokeToRepaintedPreview(benchmark::State& state) {
    application();
    ComposeApplication app;
    app.model.setTab(AppModel::Tab::text);
    const bool list = state.range(1) == 0;
    if (list) {
        app.model.setMarkdown(text(int(state.range(0)), true));
    } else {
        // As many lines as make the rows asked for, found from what a hundred of them render to.
        app.model.setMarkdown(text(100, false));
        const auto perHundred = std::max<std::size_t>(1, app.model.textRows().size());
        app.model.setMarkdown(text(int(state.range(0) * 100 / std::int64_t(perHundred)) + 1, false));
    }
    PaintWatch paints([&] {
        auto* page = dynamic_cast<TextPage*>(app.page());
        return page ? page->column().preview().widget() : nullptr;
    });
    app.model.openWindow();
    paints.waitForPaint();
    MarkdownEditor& editor = dynamic_cast<TextPage*>(app.page())->editor();
    editor.setFocus();
    editor.moveCursor(QTextCursor::End);
    bool typed = false;
    for (auto _ : state) {
        QTest::keyClick(&editor, typed ? Qt::Key_Backspace : Qt::Key_X);
        typed = !typed;
        paints.waitForPaint();
    }
    state.counters["lines"] = double(std::count(app.model.markdown().begin(), app.model.markdown().end(), '\n') + 1);
    state.counters["rows"] = double(app.model.textRows().size());
}
BENCHMARK(BM_KeystrokeToRepaintedPreview)->Args({60, 0})->Args({2000, 1})->Unit(benchmark::kMillisecond);

// The main thread's time of the current thread, in milliseconds.
double mainThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs the event loop for `milliseconds` of wall time, idle in between (no spinning that would count as the main
// thread's own time).
void runEvents(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Typing into a long text: twenty keys at twenty a second at the end of a text of the megabytes asked for, from
// the first key after the page opened, then the pause after them, in which the work that typing left (the rows,
// the settings) is done. The time is the main thread's own (its CPU time, which a layout on another thread does not
// count). A key's time is what the main thread did from the key until the next one: the key itself and what it left
// for the main thread meanwhile (the rows laid out for it taken, the repaints). "keyMs" is a key's on average,
// "longestKeyMs" the most one key took, "pauseMs" what the pause after a burst took.
void BM_TypingIntoALongText(benchmark::State& state) {
    application();
    ComposeApplication app;
    std::string text = "# Letter\n";
    const std::size_t size = std::size_t(state.range(0)) * 1'000'000;
    while (text.size() < size) text += "A line of the letter, number " + std::to_string(text.size()) + "\n";
    app.model.setMarkdown(text);
    app.model.setTab(AppModel::Tab::text);
    app.model.openWindow();
    runEvents(500);
    MarkdownEditor& editor = dynamic_cast<TextPage*>(app.page())->editor();
    editor.setFocus();
    editor.moveCursor(QTextCursor::End);
    runEvents(1500);
    constexpr int keys = 20;
    double longestKey = 0;
    double keysTime = 0;
    double pausesTime = 0;
    for (auto _ : state) {
        const double before = mainThreadMilliseconds();
        for (int key = 0; key < keys; ++key) {
            const double start = mainThreadMilliseconds();
            QTest::keyClick(&editor, key % 2 == 0 ? Qt::Key_X : Qt::Key_Backspace);
            runEvents(50);
            const double took = mainThreadMilliseconds() - start;
            longestKey = std::max(longestKey, took);
            keysTime += took;
        }
        // The pause: whatever typing left to do is done within it.
        const double paused = mainThreadMilliseconds();
        runEvents(1500);
        pausesTime += mainThreadMilliseconds() - paused;
        state.SetIterationTime((mainThreadMilliseconds() - before) / keys / 1e3);
    }
    state.counters["keyMs"] = keysTime / double(keys * state.iterations());
    state.counters["pauseMs"] = pausesTime / double(state.iterations());
    state.counters["longestKeyMs"] = longestKey;
    state.counters["megabytes"] = double(app.model.markdown().size()) / 1e6;
}
BENCHMARK(BM_TypingIntoALongText)->Arg(2)->Arg(5)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 12-megapixel photo: light sky over dark water, with detail everywhere for the diffusion to carry.
QImage photo() {
    QImage image(4032, 3024, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = (y < 1800 ? 200 - y / 20 : 60 + (x * 7 + y * 3) % 50) + (x ^ y) % 13;
            line[x] = qRgb(grey, grey, std::min(255, grey + 20));
        }
    }
    return image;
}

// The brightness slider dragged a step at a time, the pointer held down: each step renders the rows anew and
// repaints the preview. The rate is the preview's repaints a second.
void BM_BrightnessDragOverPhoto(benchmark::State& state) {
    application();
    ComposeApplication app;
    app.model.loadPicture(photo(), "IMG_0001.JPG", true);
    PaintWatch paints([&] {
        auto* page = dynamic_cast<ImagePage*>(app.page());
        return page && page->column() ? page->column()->preview().widget() : nullptr;
    });
    app.model.openWindow();
    paints.waitForPaint();
    QSlider& slider = dynamic_cast<ImagePage*>(app.page())->form()->tone().brightness().slider();
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = option.sliderValue = slider.value();
    const QPoint handle =
        slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center();
    QTest::mousePress(&slider, Qt::LeftButton, {}, handle);
    int step = 0;
    for (auto _ : state) {
        // Back and forth over a fifth of the slider, two pixels a step.
        step = (step + 1) % 40;
        const int offset = step < 20 ? step * 2 : (40 - step) * 2;
        QTest::mouseMove(&slider, handle + QPoint(offset + 2, 0));
        paints.waitForPaint();
    }
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, handle);
    state.counters["repaintsPerSecond"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rows"] = double(app.model.imageComposition().rows().size());
}
BENCHMARK(BM_BrightnessDragOverPhoto)->Unit(benchmark::kMillisecond);

} // namespace
