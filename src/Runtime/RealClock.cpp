#include "Runtime/RealClock.h"

#include <QThread>
#include <QTimer>

#include <time.h>

namespace quillop {

Instant RealClock::now() const {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return Instant(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

Date RealClock::date() const {
    return std::chrono::system_clock::now();
}

TimerHandle RealClock::callAfter(Duration delay, std::function<void()> callback) {
    auto state = std::make_shared<TimerHandle::State>();
    // Round up: a timer must never fire before its delay has passed.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Duration::zero()));
    // The timer lives on the calling thread, so the callback runs there.
    auto* timer = new QTimer();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, state, callback = std::move(callback)] {
        // A cancelled timer is released by its canceller; one that fires releases itself.
        if (!TimerHandle::claim(state)) return;
        timer->deleteLater();
        callback();
    });
    QThread* thread = QThread::currentThread();
    state->onCancelled = [timer, thread] {
        if (QThread::currentThread() == thread) {
            delete timer;
        } else {
            QMetaObject::invokeMethod(timer, [timer] { delete timer; }, Qt::QueuedConnection);
        }
    };
    timer->start(ms);
    return TimerHandle(state);
}

RealClock& RealClock::shared() {
    static RealClock clock;
    return clock;
}

} // namespace quillop
