#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QThread>

#include <memory>

namespace quillop {

// The serial executors (the hub agent, the nudge listener) are objects on threads of their own. This moves
// `object` onto a new thread named `name` and gives it to a shared pointer whose release deletes the object
// on that thread and then ends the thread.
template <typename T> std::shared_ptr<T> onOwnThread(T* object, const QString& name) {
    auto* thread = new QThread;
    thread->setObjectName(name);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    object->moveToThread(thread);
    thread->start();
    return std::shared_ptr<T>(object, [thread](T* o) {
        QMetaObject::invokeMethod(
            o,
            [o, thread] {
                delete o;
                thread->quit();
            },
            Qt::QueuedConnection);
    });
}

// Keeps `object` on the calling thread (tests drive it there on a virtual clock); its release deletes it at
// that thread's next turn, never inside the call that lets it go.
template <typename T> std::shared_ptr<T> onThisThread(T* object) {
    return std::shared_ptr<T>(object, [](T* o) {
        QMetaObject::invokeMethod(
            o, [o] { delete o; }, Qt::QueuedConnection);
    });
}

} // namespace quillop
