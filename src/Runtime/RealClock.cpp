#include "Runtime/RealClock.h"

#include <QCoreApplication>
#include <QPointer>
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

namespace {
// Pending timers belong to an object that lives as long as their thread (the application object on the main
// thread), so a timer that never fires is released with its thread rather than leaked.
QObject* timerHome() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread()) return app;
    thread_local QObject home;
    return &home;
}
} // namespace

TimerHandle RealClock::callAfter(Duration delay, std::function<void()> callback) {
    auto state = std::make_shared<TimerHandle::State>();
    // Round up: a timer must never fire before its delay has passed.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(std::max(delay, Duration::zero()));
    // The timer lives on the calling thread, so the callback runs there.
    QObject* home = timerHome();
    auto* timer = new QTimer(home);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, state, callback = std::move(callback)] {
        // A cancelled timer is released by its canceller; one that fires releases itself.
        if (!TimerHandle::claim(state)) return;
        timer->deleteLater();
        callback();
    });
    // The guard is only read on the timer's own thread: its home may have released it already.
    QPointer<QTimer> guard(timer);
    QThread* thread = QThread::currentThread();
    state->onCancelled = [guard, home, thread] {
        if (QThread::currentThread() == thread) {
            delete guard.data();
        } else {
            QMetaObject::invokeMethod(home, [guard] { delete guard.data(); }, Qt::QueuedConnection);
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
