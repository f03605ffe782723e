// The pools that blocking work runs on make their threads without descriptors, or make them all at launch, and
// keep them: a thread with an event loop takes descriptors as it starts, and the platform's event loop ends the
// process when none is left.
#include "Runtime/PoolThreads.h"
#include "Runtime/WorkPool.h"
#include "support/TakenDescriptors.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <thread>

using namespace quillop;

namespace {

std::ptrdiff_t threadsOfProcess() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
}

// Pieces that each hold their thread until all of them have started, bounded: each one that saw all the others
// start had a thread of its own.
class Meeting {
public:
    explicit Meeting(int count) : count_(count) {}
    void attend() {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        if (changed_.wait_for(lock, std::chrono::seconds(20), [this] { return arrived_ == count_; })) ++met_;
        ++left_;
        changed_.notify_all();
    }
    bool waitUntilAllLeft() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return left_ == count_; });
    }
    int met() const {
        std::lock_guard lock(mutex_);
        return met_;
    }

private:
    const int count_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    int met_ = 0;
    int left_ = 0;
};

// The work pool makes its threads as work comes, even when the process has no descriptor left, and keeps them:
// more work later makes none.
TEST(WorkPool, MakesItsThreadsWithoutDescriptorsAndKeepsThem) {
    QUILLOP_SKIP_UNDER_SANITIZERS_WITHOUT_DESCRIPTORS();
    constexpr int threads = 4;
    WorkPool pool(threads);
    const auto before = threadsOfProcess();
    Meeting meeting(threads);
    {
        test::TakenDescriptors taken;
        for (int i = 0; i < threads; ++i) pool.start([&meeting] { meeting.attend(); });
        ASSERT_TRUE(meeting.waitUntilAllLeft());
        pool.waitForDone();
    }
    EXPECT_EQ(meeting.met(), threads);
    EXPECT_EQ(threadsOfProcess(), before + threads);

    std::atomic<int> done{0};
    for (int i = 0; i < 3 * threads; ++i) pool.start([&done] { ++done; });
    pool.waitForDone();
    EXPECT_EQ(done.load(), 3 * threads);
    EXPECT_EQ(threadsOfProcess(), before + threads);
}

// A Qt pool given its threads at launch makes no other: more work at once than it has threads runs on them, also
// when the process has no descriptor left, where making a thread would end it.
TEST(PoolThreads, AQtPoolMakesNoThreadBeyondThoseMadeAtLaunch) {
    QUILLOP_SKIP_UNDER_SANITIZERS_WITHOUT_DESCRIPTORS();
    constexpr int threads = 3;
    QThreadPool pool;
    const auto before = threadsOfProcess();
    keepPoolThreads(pool, threads);
    EXPECT_EQ(threadsOfProcess(), before + threads);
    Meeting meeting(threads);
    std::atomic<int> done{0};
    {
        test::TakenDescriptors taken;
        for (int i = 0; i < threads; ++i) pool.start([&meeting] { meeting.attend(); });
        for (int i = 0; i < 4 * threads; ++i) pool.start([&done] { ++done; });
        ASSERT_TRUE(meeting.waitUntilAllLeft());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (done.load() < 4 * threads && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(done.load(), 4 * threads);
    EXPECT_EQ(meeting.met(), threads);
    EXPECT_EQ(threadsOfProcess(), before + threads);
}

} // namespace
