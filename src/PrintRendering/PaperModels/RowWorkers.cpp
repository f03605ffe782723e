#include "PrintRendering/PaperModels/RowWorkers.h"
#include "PrintRendering/PaperModels/RowBlocks.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>

namespace quillop {

namespace {

constexpr int maxHelpers = 7;

} // namespace

// The run in progress. Helpers join it only while it is open, under the lock; the caller closes it once its own
// share is done and waits for the helpers that joined, so that none touches a run that has returned.
struct RowWorkers::Shared {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable finished;
    std::uint64_t generation = 0;
    bool open = false;
    bool stop = false;
    int busy = 0;
    const std::function<void(int, int)>* rows = nullptr;
    int top = 0;
    int bottom = 0;
    int blocks = 0;
    std::atomic<int> next{0};

    void work() {
        for (int block = next.fetch_add(1); block < blocks; block = next.fetch_add(1))
            (*rows)(top + block * rowsPerBlock, std::min(bottom, top + (block + 1) * rowsPerBlock));
    }

    void serve() {
        std::uint64_t seen = 0;
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            wake.wait(held, [&] { return stop || generation != seen; });
            if (stop) return;
            seen = generation;
            if (!open) continue;
            ++busy;
            held.unlock();
            work();
            held.lock();
            if (--busy == 0) finished.notify_all();
        }
    }
};

int RowWorkers::defaultHelpers() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int processors = 1;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        processors = CPU_COUNT(&set);
    else
        processors = int(std::thread::hardware_concurrency());
    return std::clamp(processors - 1, 0, maxHelpers);
}

RowWorkers::RowWorkers(int helpers) : shared_(std::make_shared<Shared>()) {
    for (int i = 0; i < helpers; ++i) {
        try {
            threads_.emplace_back([shared = shared_] { shared->serve(); });
        } catch (const std::system_error&) {
            // No more threads to be had: the calling thread takes the rows the missing ones would have.
            break;
        }
    }
}

RowWorkers::~RowWorkers() {
    {
        const std::lock_guard<std::mutex> held(shared_->lock);
        shared_->stop = true;
    }
    shared_->wake.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void RowWorkers::run(int top, int bottom, const std::function<void(int first, int end)>& rows) {
    Shared& s = *shared_;
    const int blocks = std::max(0, (bottom - top + rowsPerBlock - 1) / rowsPerBlock);
    {
        const std::lock_guard<std::mutex> held(s.lock);
        s.rows = &rows;
        s.top = top;
        s.bottom = bottom;
        s.blocks = blocks;
        s.next = 0;
        // A run of one block or two is done sooner than a helper wakes.
        s.open = blocks > 2 && !threads_.empty();
        ++s.generation;
    }
    if (s.open) s.wake.notify_all();
    s.work();
    std::unique_lock<std::mutex> held(s.lock);
    s.open = false;
    s.finished.wait(held, [&] { return s.busy == 0; });
    s.rows = nullptr;
}

} // namespace quillop
