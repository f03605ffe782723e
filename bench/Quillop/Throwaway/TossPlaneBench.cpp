// The tossed ball's and the thrown plane's frames on the main thread, against the 16.7 ms of a 60 Hz display:
// run under `taskset -c 0,1` for a two-core machine. Each tick is the whole of it: the model, the picture handed
// to the layer, and the repaint at 2 pixels a point.
#include "FrameBench.h"
#include "PrintRendering/PaperModels/PaperBall.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "PrintRendering/PaperModels/RowWorkers.h"
#include "Quillop/Layers/LayerGeometry.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/Throwaway/ThrownPlane.h"
#include "Quillop/Throwaway/TossedBall.h"

#include <QApplication>

#include <memory>
#include <variant>

using namespace quillop;
using namespace quillop::bench;

namespace {

// The drivers lay their layers out on a canvas view; the offscreen platform serves unless another is asked for.
void needApplication() {
    static int argc = 1;
    static char name[] = "QuillopBench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
}

// A canvas 524 points wide over a screen 900 points tall, up to the slot 60 points above it; the print hangs 3
// points below the slot.
constexpr double wide = 524;
constexpr double tall = 960;

std::unique_ptr<LayerView> canvasView() {
    needApplication();
    auto view = std::make_unique<LayerView>();
    view->resize(int(wide), int(tall));
    view->setOrigin({0, 0});
    return view;
}

// Argument 0: a print 444 × 600 points; 1: one that fills the screen, cut 10 points under its bottom.
CanvasRect printFrame(const benchmark::State& state) {
    const double height = state.range(0) == 0 ? 600 : 903 - 3 + 10;
    return {40, tall - 63 - height, 444, height};
}

// Runs `iteration` (which adds the frames it counts to the times and gives its total wall time in ms) for each
// iteration of the benchmark, and reports the frames.
template <class Iteration> void frames(benchmark::State& state, Iteration iteration) {
    FrameTimes times;
    for (auto _ : state) state.SetIterationTime(iteration(times) / 1000);
    reportFrames(state, std::move(times));
}

void ballCrumpling(benchmark::State& state) {
    const CanvasRect frame = printFrame(state);
    const auto picture = printPicture(int(frame.height), int(frame.width));
    FixedWords words;
    frames(state, [&](FrameTimes& times) {
        Stage stage(wide, tall);
        const auto view = canvasView();
        auto ball = TossedBall::start(
            view.get(), picture, frame, 0, scale, false, [] {}, words);
        double total = 0;
        QRectF shown;
        while (!std::holds_alternative<TossedBall::Waiting>(ball->stage())) {
            const FrameTimer timer;
            stage.clock.advance(seconds(frameInterval));
            if (std::holds_alternative<TossedBall::Crumpling>(ball->stage())) {
                // The view repaints where the ball's part was and where it is.
                const QRectF now = stage.onView(ball->crumpling()->frame());
                stage.paint(*ball->canvasLayer(), shown | now);
                shown = now;
                times.add(timer);
            }
            total += timer.wallMilliseconds();
        }
        return total;
    });
}
BENCHMARK(ballCrumpling)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The ball's model alone over the crumpling, into a reused buffer: argument 0 or 1 the print as above, then the
// number of threads besides the calling one.
void ballRender(benchmark::State& state) {
    const CanvasRect frame = printFrame(state);
    const auto picture = printPicture(int(frame.height), int(frame.width));
    FixedWords words;
    const PaperBall ball = *PaperBall::make(*picture, words.next(), picture->width() / frame.width);
    RowWorkers workers(int(state.range(1)));
    RgbaPicture buffer(ball.width(), ball.height());
    frames(state, [&](FrameTimes& times) {
        double total = 0;
        for (int i = 0; i < 45; ++i) {
            const FrameTimer timer;
            const PixelRect area = ball.reach(i / 45.0);
            ball.render(i / 45.0, area, buffer.pixels().data() + buffer.offset(area.x, area.y),
                        std::size_t(buffer.width()) * 4, true, &workers);
            times.add(timer);
            total += timer.wallMilliseconds();
        }
        return total;
    });
}
BENCHMARK(ballRender)->ArgsProduct({{0, 1}, {0, 1}})->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The same crumpling as it was drawn before: a whole new canvas each frame, rendered by threads started for the
// frame, copied into an image of another byte order, and the whole canvas layer repainted.
void ballCrumplingBefore(benchmark::State& state) {
    const CanvasRect frame = printFrame(state);
    const auto picture = printPicture(int(frame.height), int(frame.width));
    FixedWords words;
    const PaperBall ball = *PaperBall::make(*picture, words.next(), picture->width() / frame.width);
    frames(state, [&](FrameTimes& times) {
        Stage stage(wide, tall);
        const auto layer = Layer::make();
        const double p = picture->width() / frame.width;
        layer->setFrame({frame.midX() - ball.width() / p / 2, frame.midY() - ball.height() / p / 2, ball.width() / p,
                         ball.height() / p});
        layer->setMagnificationFilter(LayerFilter::nearest);
        const auto root = Layer::make();
        root->setFrame({0, 0, wide, tall});
        root->addSublayer(layer);
        double total = 0;
        for (int i = 0; i < 45; ++i) {
            const FrameTimer timer;
            layer->setContents(toImage(std::make_shared<const RgbaPicture>(ball.image(i / 45.0))));
            stage.paint(*root, stage.onView(layer->frame()));
            times.add(timer);
            total += timer.wallMilliseconds();
        }
        return total;
    });
}
BENCHMARK(ballCrumplingBefore)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// From the throw to the first frame on screen: the model and the layers that `start` makes on a canvas view, the
// first tick and the paint of the whole canvas.
template <class Start> void setUp(benchmark::State& state, Start start) {
    const CanvasRect frame = printFrame(state);
    const auto picture = printPicture(int(frame.height), int(frame.width));
    FixedWords words;
    Stage stage(wide, tall);
    for (auto _ : state) {
        state.PauseTiming();
        auto view = canvasView();
        state.ResumeTiming();
        auto driver = start(view.get(), picture, frame, words);
        stage.clock.advance(seconds(frameInterval));
        stage.paintAll(*driver->canvasLayer());
        benchmark::DoNotOptimize(stage.screen.constBits());
        state.PauseTiming();
        driver.reset();
        view.reset();
        state.ResumeTiming();
    }
}

void ballSetUp(benchmark::State& state) {
    setUp(state, [](LayerView* view, auto picture, CanvasRect frame, RandomSource& words) {
        return TossedBall::start(
            view, picture, frame, 0, scale, false, [] {}, words);
    });
}
BENCHMARK(ballSetUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void planeSetUp(benchmark::State& state) {
    setUp(state, [](LayerView* view, auto picture, CanvasRect frame, RandomSource& words) {
        return ThrownPlane::start(
            view, picture, frame, {200, 200}, scale, false, [] {}, words);
    });
}
BENCHMARK(planeSetUp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Where the plane's facets lie on the view, in its painter's points (y downward).
QRectF planeArea(const ThrownPlane& plane, const Stage& stage) {
    QRectF area;
    for (const ThrownPlane::Facet& f : plane.facets()) {
        const CanvasRect sheet = f.layer->bounds();
        const QRectF onCanvas = toSuperlayer(f.layer->model()).mapRect(QRectF(0, 0, sheet.width, sheet.height));
        area |= stage.onView({onCanvas.x(), onCanvas.y(), onCanvas.width(), onCanvas.height()});
    }
    // A point more for the edges' lines and the masks' widening.
    return area.adjusted(-1, -1, 1, 1);
}

// Every tick of the plane, repainted where the facets were and are (as the view repaints what changed):
// argument 0 the folding (0.46 to 1.96 s), 1 the flight (the next 3 s).
void planeFrame(benchmark::State& state) {
    const bool flight = state.range(0) == 1;
    const CanvasRect frame{40, tall - 63 - 600, 444, 600};
    const auto picture = printPicture(600);
    FixedWords words;
    frames(state, [&](FrameTimes& times) {
        Stage stage(wide, tall);
        const auto view = canvasView();
        auto plane = ThrownPlane::start(
            view.get(), picture, frame, {200, 200}, scale, false, [] {}, words);
        double total = 0;
        QRectF shown = stage.onView(frame);
        for (int i = 0; i < int((1.96 + (flight ? 3 : 0)) * 60) && !plane->isFinished(); ++i) {
            const FrameTimer timer;
            stage.clock.advance(seconds(frameInterval));
            const double elapsed = i * frameInterval;
            const QRectF now = planeArea(*plane, stage);
            stage.paint(*plane->canvasLayer(), shown | now);
            shown = now;
            if (flight ? elapsed > 2.01 : elapsed >= 0.46) times.add(timer);
            total += timer.wallMilliseconds();
        }
        return total;
    });
}
BENCHMARK(planeFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
