#include "LayerTesting.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerPainter.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/Layers/PoolPainting.h"
#include "Runtime/OffThread.h"
#include "Runtime/WorkPool.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <QThread>
#include <QThreadPool>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <semaphore>
#include <stdexcept>

using namespace quillop;

namespace {

bool onPoolThread() {
    return QThreadPool::globalInstance()->contains(QThread::currentThread());
}

class PoolPaintingTest : public test::LayerTest {
protected:
    // A window of `size` points on the screen, with a view at `place` in it.
    LayerView& viewInWindow(QSize size, QRect place) {
        window.resize(size);
        auto* view = new LayerView(&window);
        view->setGeometry(place);
        window.show();
        while (!window.windowHandle()->isExposed()) QCoreApplication::processEvents();
        return *view;
    }
    QImage shownWindow() { return window.screen()->grabWindow(window.winId()).toImage(); }

    QWidget window;
};

// A picture's painter hands its drawing to a pool thread, with the picture's pixel ratio and no transform of its
// own; what it draws is in the picture once the call is back. A painter of anything else draws here.
TEST_F(PoolPaintingTest, APicturesDrawingRunsOnAPoolThreadAndOthersRunHere) {
    QImage picture(40, 30, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        bool pooled = false;
        paintInPool(painter, [&](QPainter& p) {
            pooled = onPoolThread();
            EXPECT_EQ(p.device()->devicePixelRatio(), 2);
            EXPECT_TRUE(p.transform().isIdentity());
            p.fillRect(QRectF(5, 5, 10, 5), Qt::red);
        });
        EXPECT_TRUE(pooled);
    }
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(29, 19), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(30, 10).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(10, 20).alpha(), 0);

    QPicture recording;
    QPainter recorder(&recording);
    bool pooled = true;
    paintInPool(recorder, [&](QPainter&) { pooled = onPoolThread(); });
    EXPECT_FALSE(pooled);
}

TEST_F(PoolPaintingTest, AnExceptionFromTheDrawingComesOutOfTheCall) {
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    EXPECT_THROW(paintInPool(painter, [](QPainter&) { throw std::runtime_error("drawn badly"); }), std::runtime_error);
}

// A layer that counts its drawings on a pool thread.
class NotingLayer : public Layer {
public:
    static std::shared_ptr<NotingLayer> make() { return std::shared_ptr<NotingLayer>(new NotingLayer()); }
    mutable std::atomic<int> pooled{0};
    void drawOwn(QPainter&) const override { pooled += onPoolThread(); }
};

// A view inside a window, away from its corner, paints on a pool thread into the window's memory just what the
// tree's own picture holds: its own part, not a pixel beyond it, even where its layers reach out of it, and a
// translucent group (drawn apart, then laid on without the painter's transform) where it belongs.
TEST_F(PoolPaintingTest, AViewInsideAWindowPaintsOnAPoolThreadWhatItPaintsHere) {
    LayerView* view = &viewInWindow({200, 150}, {30, 40, 100, 60});

    const auto ground = NotingLayer::make();
    ground->setFrame({-20, -20, 140, 100});
    ground->setBackgroundColor(Qt::red);
    view->layer()->addSublayer(ground);
    const auto group = Layer::make();
    group->setFrame({60, 10, 20, 20});
    group->setOpacity(0.5);
    const auto inner = Layer::make();
    inner->setFrame({0, 0, 20, 10});
    inner->setBackgroundColor(Qt::blue);
    group->addSublayer(inner);
    view->layer()->addSublayer(group);
    advance(0.1);
    view->repaint();
    QCoreApplication::processEvents();

    const QImage shown = shownWindow().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size() / shown.devicePixelRatio(), QSize(200, 150));
    EXPECT_GT(ground->pooled.load(), 0);

    const double ratio = shown.devicePixelRatio();
    const QImage here = LayerPainter::render(*view->layer(), 100, 60, ratio).convertToFormat(QImage::Format_RGB32);
    const QRect viewPixels(QPointF(30 * ratio, 40 * ratio).toPoint(), here.size());
    EXPECT_EQ(shown.copy(viewPixels), here);
    // The blue half of the group, half covered, lies 60 points from the view's left, 10 from its bottom.
    const QColor mixed = here.pixelColor(QPointF(70 * ratio, 45 * ratio).toPoint());
    EXPECT_GT(mixed.blue(), 100);
    EXPECT_GT(mixed.red(), 100);

    const QColor background = window.palette().window().color();
    for (const QPointF& outside : {QPointF(25, 70), QPointF(135, 70), QPointF(80, 35), QPointF(80, 105)})
        EXPECT_EQ(shown.pixelColor((outside * ratio).toPoint()), background) << outside.x() << ", " << outside.y();
}

// The application's blocking work has a pool of its own. Qt's painter hands the fills of a turned picture to the
// threads of Qt's global pool and waits for them, so that work of ours there would hold the frame up until it was
// done: here the work holds every thread of its pool, and waits for the frame to have been painted.
TEST_F(PoolPaintingTest, AFrameIsPaintedWhileTheApplicationsWorkHoldsEveryThreadOfItsPool) {
    LayerView* view = &viewInWindow({300, 300}, {0, 0, 300, 300});
    QImage picture(200, 200, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const auto turned = Layer::make();
    turned->setFrame({50, 50, 200, 200});
    turned->setContents(picture);
    turned->setMagnificationFilter(LayerFilter::linear);
    turned->setAllowsEdgeAntialiasing(true);
    turned->setTransform(Matrix4::rotation({0, 0, 1}, 0.3));
    view->layer()->addSublayer(turned);
    advance(0.1);

    const int threads = workPool().maxThreadCount();
    std::counting_semaphore<> painted(0);
    std::atomic<int> waiting{0};
    std::atomic<int> ended{0};
    for (int i = 0; i < threads; ++i)
        startOnThreadPool([&] {
            ++waiting;
            // Bounded, so that the case ends (failing) if the frame waits for the work.
            (void)painted.try_acquire_for(std::chrono::seconds(20));
            ++ended;
        });
    while (waiting.load() < threads) QThread::yieldCurrentThread();

    view->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.load(), 0) << "the frame waited for the application's work";
    painted.release(threads);
    workPool().waitForDone();
    const QImage shown = shownWindow();
    EXPECT_EQ(shown.pixelColor((QPointF(150, 150) * shown.devicePixelRatio()).toPoint()), QColor(Qt::red));
}

} // namespace
