#include "Quillop/Layers/PoolPainting.h"

#include <QColorSpace>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <cmath>
#include <exception>
#include <optional>
#include <semaphore>

namespace quillop {

namespace {

// The pixel that a device transform puts the painter's origin on, when it only scales by the picture's pixel
// ratio and moves by whole pixels inside the picture.
std::optional<QPoint> originPixel(const QTransform& toDevice, const QImage& image) {
    const double ratio = image.devicePixelRatio();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio || toDevice.m22() != ratio) return {};
    const double x = toDevice.dx();
    const double y = toDevice.dy();
    if (x != std::floor(x) || y != std::floor(y) || x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return {};
    return QPoint(int(x), int(y));
}

} // namespace

void paintInPool(QPainter& painter, const std::function<void(QPainter&)>& draw) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || pool.contains(QThread::currentThread())) {
        draw(painter);
        return;
    }
    const auto& image = *static_cast<const QImage*>(device);
    const std::optional<QPoint> origin = originPixel(painter.deviceTransform(), image);
    if (!origin || image.depth() % 8 != 0) {
        draw(painter);
        return;
    }
    // The same pixels from the painter's origin on, so that the painter's own transform stays the identity, as
    // `painter`'s is: a drawing that resets the transform lands where it would on `painter`. The clip that Qt
    // gave `painter`'s device (a widget's part to repaint) comes along in device pixels.
    const QRegion clip = engine->systemClip().translated(-*origin);
    // `painter` is idle over these pixels until `draw` is done, and this thread waits for that.
    auto* first = const_cast<uchar*>(image.constScanLine(origin->y())) + origin->x() * (image.depth() / 8);
    QImage pixels(first, image.width() - origin->x(), image.height() - origin->y(), image.bytesPerLine(),
                  image.format());
    pixels.setDevicePixelRatio(image.devicePixelRatio());
    pixels.setColorSpace(image.colorSpace());
    std::binary_semaphore done(0);
    std::exception_ptr failure;
    const bool started = pool.tryStart([&] {
        try {
            if (!clip.isEmpty()) pixels.paintEngine()->setSystemClip(clip);
            QPainter onPool(&pixels);
            draw(onPool);
        } catch (...) {
            failure = std::current_exception();
        }
        done.release();
    });
    if (!started) {
        draw(painter);
        return;
    }
    done.acquire();
    if (failure) std::rethrow_exception(failure);
}

} // namespace quillop
