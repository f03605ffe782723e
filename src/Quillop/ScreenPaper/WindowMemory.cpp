#include "Quillop/ScreenPaper/WindowMemory.h"

#include "Runtime/WorkPool.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>

#include <cstring>

namespace quillop {

std::shared_future<void> readyWindowMemory(QWidget& window, QSize before, std::function<void()> then) {
    QBackingStore* store = window.isVisible() && window.windowHandle() != nullptr ? window.backingStore() : nullptr;
    if (store == nullptr || before == window.size()) {
        then();
        return {};
    }
    // What Qt does as it paints a window whose size changed. Qt may have done it already, without painting: when
    // it handles the new size, even with the window's updates off.
    if (store->size() != window.size()) store->resize(window.size());
    // The block is reached only while painting: nothing is painted.
    store->beginPaint(QRegion());
    uchar* bits = nullptr;
    qsizetype bytes = 0;
    if (QPaintDevice* device = store->paintDevice(); device != nullptr && device->devType() == QInternal::Image) {
        // The image shares the block; it is not detached (bits() of a shared image would copy it).
        const auto& image = *static_cast<const QImage*>(device);
        bits = const_cast<uchar*>(image.constBits());
        bytes = image.sizeInBytes();
    }
    store->endPaint();
    if (bits == nullptr || bytes <= 0) {
        then();
        return {};
    }
    QPointer<QWidget> alive(&window);
    auto written = std::make_shared<std::promise<void>>();
    std::shared_future<void> done = written->get_future().share();
    workPool().start([bits, bytes, alive, written, then = std::move(then)]() mutable {
        // Written, not only mapped: on a virtual machine the first write to each page is what costs.
        std::memset(bits, 0, std::size_t(bytes));
        written->set_value();
        QMetaObject::invokeMethod(
            qApp,
            [alive, then = std::move(then)] {
                if (alive) then();
            },
            Qt::QueuedConnection);
    });
    return done;
}

void paintAgain(QWidget& window) {
    window.setUpdatesEnabled(true);
    // The request that Qt sends a window to paint what it was asked to: one that waits already takes this one in.
    QCoreApplication::postEvent(&window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

} // namespace quillop
