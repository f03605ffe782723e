#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillop {

// Threads for blocking work (decoding, rendering, writing files), taken in the order the work is handed over.
//
// Plain threads without an event loop, made as work comes and kept for the life of the pool. A thread with an
// event loop takes descriptors for it as it starts, and the platform's event loop ends the process when none is
// left; a pool of such threads that lets its idle ones end and makes them again later (as Qt's does) can take
// the whole application down the moment descriptors run out. A plain thread needs none. When the system cannot
// make one all the same, the work waits for a thread the pool has, or, when it has none, runs at once on the
// thread that hands it over.
class WorkPool {
public:
    explicit WorkPool(int maxThreads);
    // Waits for the work handed over, then ends the threads.
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // Runs `work` on a thread of the pool; it must not throw.
    void start(std::function<void()> work);
    // Returns once no work runs or waits.
    void waitForDone();
    int maxThreadCount() const { return maxThreads_; }
    // The pieces of work that run or wait for a thread.
    int activeThreadCount() const;

private:
    void serve();

    const int maxThreads_;
    mutable std::mutex mutex_;
    std::condition_variable workCame_;
    std::condition_variable allDone_;
    std::deque<std::function<void()>> waiting_;
    std::vector<std::thread> threads_;
    int idle_ = 0;
    int running_ = 0;
    bool ending_ = false;
};

// The pool for the application's own blocking work, which the application waits for as it ends. Not Qt's global
// pool: Qt's raster painter hands each large fill to that pool and waits for it, so that work of ours queued
// there would hold a frame up until the work was done.
WorkPool& workPool();

} // namespace quillop
