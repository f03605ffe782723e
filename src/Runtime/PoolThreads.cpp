#include "Runtime/PoolThreads.h"

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quillop {

void keepPoolThreads(QThreadPool& pool, int count) {
    count = std::max(count, 1);
    pool.setExpiryTimeout(-1);
    pool.setMaxThreadCount(count);
    // Each piece holds its thread until every piece has one, so that each is a thread of its own. Bounded, in
    // case the pool was busy after all. Not the pool's waitForDone, which ends every thread it has.
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    int finished = 0;
    for (int i = 0; i < count; ++i) {
        pool.start([&] {
            std::unique_lock lock(mutex);
            ++started;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(5), [&] { return started == count; });
            ++finished;
            changed.notify_all();
        });
    }
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return finished == count; });
}

} // namespace quillop
