#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <coroutine>

namespace quillop {

// An awaitable that moves the rest of a coroutine onto the thread of `context`, through that thread's event
// loop. Already on that thread, it goes on without a hop. The context must outlive the hop; the application
// object (see onMainThread) always does.
class ResumeOn {
public:
    explicit ResumeOn(QObject* context) : context_(context) {}

    bool await_ready() const noexcept { return context_->thread() == QThread::currentThread(); }
    void await_suspend(std::coroutine_handle<> handle) const {
        QMetaObject::invokeMethod(context_, [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}

private:
    QObject* context_;
};

inline ResumeOn resumeOn(QObject* context) {
    return ResumeOn(context);
}

// Hops onto the main thread, where the application's state lives.
inline ResumeOn onMainThread() {
    return ResumeOn(QCoreApplication::instance());
}

} // namespace quillop
