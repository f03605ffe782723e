#include "Runtime/LastingThread.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

#include <map>
#include <mutex>

namespace quillop {

namespace {

std::mutex& threadsMutex() {
    static std::mutex mutex;
    return mutex;
}

// Never destroyed: a thread outlives every object that may still post to it.
std::map<std::string, QThread*>& threads() {
    static auto* const named = new std::map<std::string, QThread*>();
    return *named;
}

// As the application object goes, after the objects of the application: nothing runs on the threads once the
// process has begun to end, whatever was left queued for them.
void endThreads() {
    std::lock_guard lock(threadsMutex());
    for (const auto& [name, thread] : threads()) thread->quit();
    for (const auto& [name, thread] : threads()) thread->wait();
}

} // namespace

QThread* lastingThread(const std::string& name) {
    std::lock_guard lock(threadsMutex());
    auto [found, added] = threads().try_emplace(name, nullptr);
    if (!added) return found->second;
    if (threads().size() == 1) qAddPostRoutine(endThreads);
    auto* thread = new QThread();
    thread->setObjectName(QString::fromStdString(name));
    // Made when it is asked for, not some moment later: the new thread makes its event loop (and takes its
    // descriptors) before it says that it has started.
    QSemaphore started;
    QObject::connect(
        thread, &QThread::started, thread, [&started] { started.release(); }, Qt::DirectConnection);
    thread->start();
    // Unless the system could not make it at all (it then runs nothing, as a thread it could not make never would).
    if (thread->isRunning() || thread->isFinished()) started.acquire();
    QObject::disconnect(thread, &QThread::started, thread, nullptr);
    found->second = thread;
    return thread;
}

} // namespace quillop
