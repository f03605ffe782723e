#include "PrintServer/IPPQueueThreads.h"

#include <algorithm>
#include <mutex>

namespace quillop {

std::shared_ptr<IPPQueueThreads> IPPQueueThreads::shared() {
    static std::mutex mutex;
    static std::weak_ptr<IPPQueueThreads> running;
    std::lock_guard lock(mutex);
    std::shared_ptr<IPPQueueThreads> threads = running.lock();
    if (!threads) {
        threads.reset(new IPPQueueThreads());
        running = threads;
    }
    return threads;
}

IPPQueueThreads::IPPQueueThreads() {
    for (QThread*& thread : threads_) {
        thread = new QThread();
        thread->setObjectName("Quillop.ipp");
        thread->start();
    }
}

IPPQueueThreads::~IPPQueueThreads() {
    // An executor let go with deleteLater goes when its thread ends.
    for (QThread* thread : threads_) thread->quit();
    for (QThread* thread : threads_) {
        thread->wait();
        delete thread;
    }
}

QThread* IPPQueueThreads::next() {
    return threads_[next_++ % count];
}

bool IPPQueueThreads::isOneOf(const QThread* thread) const {
    return std::find(threads_.begin(), threads_.end(), thread) != threads_.end();
}

} // namespace quillop
