#pragma once

// A thread of the test's own with a running event loop and an object living on it, such as the server's and the
// hub's threads: work posted to it runs there, and coroutines can hop there and back.

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>

namespace quillop::test {

struct EventThread {
    QThread thread;
    QObject* context = new QObject;

    EventThread() {
        context->moveToThread(&thread);
        thread.start();
    }
    ~EventThread() {
        QMetaObject::invokeMethod(
            context, [this] { delete context; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    void post(std::function<void()> work) const { QMetaObject::invokeMethod(context, std::move(work)); }
};

} // namespace quillop::test
