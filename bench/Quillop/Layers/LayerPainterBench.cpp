#include "PrintRendering/PaperModels/PaperStrip.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerPainter.h"
#include "Quillop/Layers/PoolPainting.h"
#include "Quillop/ScreenPaper/PaperButtons.h"

#include <benchmark/benchmark.h>

#include <QPainter>

using namespace quillop;

namespace {

constexpr double viewWidth = 472;
constexpr double viewHeight = 900;
constexpr double scale = 2;

// The picture of a full strip, 444 x 16034 pixels, as the screen paper shows it.
QImage fullStripPicture() {
    PaperStrip strip;
    for (int print = 0; print < 2; ++print) {
        PrintJob job;
        for (int i = 0; i < 7975; ++i)
            job.rows.emplace_back([i](int x) { return (x / 3 + i / 4) % 7 < 2 && i % 16 < 12; });
        strip.hang(job, Date{});
    }
    return toImage(*strip.render(444, 12));
}

// The screen paper's view on a 900-point screen at 2 pixels a point: the strip hanging from the top with its
// shadow, pulled up by `pull` points, and the paper buttons over it. One printer dot is half a point, or one
// point zoomed.
struct PaperScene {
    std::shared_ptr<Layer> root = Layer::make();
    std::shared_ptr<Layer> paper = Layer::make();
    PaperButtons buttons;
    QImage target{int(viewWidth * scale), int(viewHeight* scale), QImage::Format_ARGB32_Premultiplied};

    PaperScene(const QImage& picture, bool zoomed, double pull) {
        root->setFrame({0, 0, viewWidth, viewHeight});
        const double z = zoomed ? 2 : 1;
        const double w = picture.width() * 0.5 * z;
        const double h = picture.height() * 0.5 * z;
        paper->setAnchorPoint({0.5, 1});
        paper->setBounds({0, 0, w, h});
        paper->setPosition({viewWidth / 2, viewHeight + pull});
        paper->setContents(picture);
        paper->setMagnificationFilter(LayerFilter::nearest);
        paper->setShadowOpacity(0.3);
        paper->setShadowRadius(5);
        paper->setShadowOffset({0, -2});
        QPainterPath aboveEdge;
        aboveEdge.addRect(0, 3 * z, w, h - 3 * z);
        paper->setShadowPath(aboveEdge);
        root->addSublayer(paper);
        buttons.layer()->setFrame({viewWidth / 2 - 88, viewHeight - 120, 176, 28});
        buttons.layer()->setOpacity(1);
        root->addSublayer(buttons.layer());
        target.setDevicePixelRatio(scale);
    }

    // What the view does for a full repaint.
    void paintFrame() {
        QPainter painter(&target);
        paintInPool(painter, [&](QPainter& p) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(QRectF(0, 0, viewWidth, viewHeight), Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            LayerPainter::paint(p, *root, viewHeight, QRectF(0, 0, viewWidth, viewHeight));
        });
    }
};

// One full frame of the paper view: arguments zoomed (0 or 1), pulled up (points), and the contents kept as
// the paper models make them (0) or converted once to the painter's own format (1).
void paperFrame(benchmark::State& state) {
    QImage picture = fullStripPicture();
    if (state.range(2) == 1) picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    PaperScene scene(picture, state.range(0) == 1, double(state.range(1)));
    scene.paintFrame();
    for (auto _ : state) scene.paintFrame();
}
BENCHMARK(paperFrame)
    ->ArgNames({"zoomed", "pull", "argb32"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({1, 14000, 0})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Unit(benchmark::kMillisecond);

// A frame of the feed: the paper moves down a point each frame, and the view repaints all of it.
void paperFeedFrame(benchmark::State& state) {
    PaperScene scene(fullStripPicture(), false, 0);
    double y = viewHeight + 100;
    for (auto _ : state) {
        scene.paper->setPosition({viewWidth / 2, y});
        y = y > viewHeight ? y - 1 : viewHeight + 100;
        scene.paintFrame();
    }
}
BENCHMARK(paperFeedFrame)->Unit(benchmark::kMillisecond);

// What handing a view's paint to a pool thread costs: a 40-point square filled on a view of the paper's size,
// drawn where the painter is (0) or on a pool thread (1).
void smallPaint(benchmark::State& state) {
    QImage target(int(viewWidth * scale), int(viewHeight * scale), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(scale);
    const auto draw = [](QPainter& p) { p.fillRect(QRectF(100, 100, 40, 40), QColor(200, 30, 30, 128)); };
    for (auto _ : state) {
        QPainter painter(&target);
        if (state.range(0) == 1)
            paintInPool(painter, draw);
        else
            draw(painter);
    }
}
BENCHMARK(smallPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
