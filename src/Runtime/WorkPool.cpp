#include "Runtime/WorkPool.h"

#include <QCoreApplication>

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include <pthread.h>

namespace quillop {

WorkPool::WorkPool(int maxThreads) : maxThreads_(std::max(maxThreads, 1)) {}

WorkPool::~WorkPool() {
    {
        std::unique_lock lock(mutex_);
        allDone_.wait(lock, [this] { return waiting_.empty() && running_ == 0; });
        ending_ = true;
        workCame_.notify_all();
    }
    for (std::thread& thread : threads_) thread.join();
}

void WorkPool::start(std::function<void()> work) {
    std::unique_lock lock(mutex_);
    waiting_.push_back(std::move(work));
    workCame_.notify_one();
    // A thread more only when the idle ones are all spoken for: they may not have woken yet for the work before.
    if (int(waiting_.size()) <= idle_ || int(threads_.size()) >= maxThreads_) return;
    try {
        threads_.emplace_back([this] { serve(); });
        return;
    } catch (const std::system_error&) {
    }
    if (!threads_.empty()) return;
    // No thread at all: the work runs here rather than never, and so does any that waited with it.
    while (!waiting_.empty()) {
        std::function<void()> next = std::move(waiting_.front());
        waiting_.pop_front();
        ++running_;
        lock.unlock();
        next();
        next = nullptr;
        lock.lock();
        --running_;
    }
    allDone_.notify_all();
}

void WorkPool::serve() {
    pthread_setname_np(pthread_self(), "Quillop.work");
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_;
        workCame_.wait(lock, [this] { return !waiting_.empty() || ending_; });
        --idle_;
        if (waiting_.empty()) break;
        std::function<void()> work = std::move(waiting_.front());
        waiting_.pop_front();
        ++running_;
        lock.unlock();
        work();
        // What the work held goes outside the lock.
        work = nullptr;
        lock.lock();
        --running_;
        if (waiting_.empty() && running_ == 0) allDone_.notify_all();
    }
}

void WorkPool::waitForDone() {
    std::unique_lock lock(mutex_);
    allDone_.wait(lock, [this] { return waiting_.empty() && running_ == 0; });
}

int WorkPool::activeThreadCount() const {
    std::lock_guard lock(mutex_);
    return running_ + int(waiting_.size());
}

WorkPool& workPool() {
    // Never destroyed: it is waited for where Qt waits for its own pool, as the application object goes.
    static WorkPool* const pool = [] {
        auto* made = new WorkPool(int(std::max(1u, std::thread::hardware_concurrency())));
        qAddPostRoutine([] { workPool().waitForDone(); });
        return made;
    }();
    return *pool;
}

} // namespace quillop
