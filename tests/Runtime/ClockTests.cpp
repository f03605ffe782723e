/*
 * Checks timers and awaitable sleeps on two clocks: one whose time the tests advance, and one that
 * runs on the event loop. Each virtual test builds its own clock, so it starts with nothing
 * pending and can compare elapsed time exactly; the real ones share a single clock and can only
 * bound the time from below. Small coroutines wrap the sleeps, and the tests drive them through
 * runVirtual, by hand with advance, or through QCoro::waitFor.
 */
#include "Runtime/RealClock.h"
#include "Runtime/VirtualClock.h"
#include "support/TaskTesting.h"

#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quillop;
using namespace std::chrono_literals;

namespace {

TEST(VirtualClock, RunsCallbacksInDueOrderThenSchedulingOrder) {
    VirtualClock clock;
    std::vector<std::string> log;
    clock.callAfter(2s, [&] { log.push_back("b@2"); });
    clock.callAfter(1s, [&] {
        log.push_back("a@1");
        // Scheduled inside the window: runs within the same advance, at its own time.
        clock.callAfter(500ms, [&] { log.push_back("d@1.5"); });
    });
    clock.callAfter(2s, [&] { log.push_back("c@2"); });
    auto cancelled = clock.callAfter(1s, [&] { log.push_back("never"); });
    // The first cancel finds the callback still pending; the second has nothing left to stop and
    // says so.
    EXPECT_TRUE(cancelled.cancel());
    EXPECT_FALSE(cancelled.cancel());

    const Instant start = clock.now();
    clock.advance(2s);
    // "a" runs at 1 s and schedules "d" for 1 + 0.5 = 1.5 s, ahead of both callbacks due at 2 s;
    // of those, "b" was scheduled before "c".
    EXPECT_EQ(log, (std::vector<std::string>{"a@1", "d@1.5", "b@2", "c@2"}));
    EXPECT_EQ(clock.now() - start, 2s);
    EXPECT_EQ(clock.pendingCount(), 0u);
    EXPECT_FALSE(clock.advanceToNext());
}

TEST(VirtualClock, DatesMoveWithTime) {
    VirtualClock clock(Date(std::chrono::seconds(1'000'000)));
    clock.advance(90s);
    EXPECT_EQ(clock.date(), Date(std::chrono::seconds(1'000'090)));
}

TEST(VirtualClock, ZeroDelayRunsAtTheNextTurnNotInsideTheCall) {
    VirtualClock clock;
    bool ran = false;
    clock.callAfter(0s, [&] { ran = true; });
    EXPECT_FALSE(ran);
    clock.runDue();
    EXPECT_TRUE(ran);
}

// Passes on the sleep's own result: true after the full wait, false when the token cut it short.
QCoro::Task<bool> sleepFor(Clock& clock, Duration d, Cancellation cancel = {}) {
    bool full = co_await clock.sleep(d, cancel);
    co_return full;
}

TEST(ClockSleep, LongWaitFinishesAtOnceInVirtualTime) {
    VirtualClock clock;
    const Instant start = clock.now();
    EXPECT_TRUE(test::runVirtual(clock, sleepFor(clock, 340s)));
    EXPECT_EQ(clock.now() - start, 340s);
}

TEST(ClockSleep, CancelledSleepResumesEarlyAndSaysSo) {
    VirtualClock clock;
    CancelSource source;
    const Instant start = clock.now();
    clock.callAfter(5s, [&] { source.cancel(); });
    // The cancelling callback is due at 5 s, long before the sleep's 340 s, so virtual time stops
    // there.
    EXPECT_FALSE(test::runVirtual(clock, sleepFor(clock, 340s, source.token())));
    EXPECT_EQ(clock.now() - start, 5s);
    // The sleep's own timer is gone: nothing is left to fire later.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(ClockSleep, AlreadyCancelledTokenDoesNotSuspend) {
    VirtualClock clock;
    CancelSource source;
    source.cancel();
    auto task = sleepFor(clock, 10s, source.token());
    // A QCoro task runs at once up to its first suspension, so being ready without an advance
    // means that it never suspended.
    EXPECT_TRUE(task.isReady());
}

QCoro::Task<> ticker(Clock& clock, std::vector<std::string>& log, std::string name, Duration step, int count) {
    for (int i = 0; i < count; ++i) {
        co_await clock.sleep(step);
        log.push_back(name + std::to_string(i));
    }
}

QCoro::Task<> both(Clock& clock, std::vector<std::string>& log) {
    auto a = ticker(clock, log, "a", 2s, 3);
    auto b = ticker(clock, log, "b", 3s, 2);
    // Both tickers began sleeping when they were created, so awaiting "a" first does not hold "b"
    // back.
    co_await a;
    co_await b;
}

TEST(ClockSleep, InterleavingOfTwoTasksIsReproducible) {
    for (int run = 0; run < 3; ++run) {
        VirtualClock clock;
        std::vector<std::string> log;
        test::runVirtual(clock, both(clock, log));
        // At 6 s both are due; "b" scheduled its sleep first (at 3 s, before "a" at 4 s), so it runs first.
        EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b1", "a2"}));
    }
}

// A QObject, so that a QPointer to it turns null when it is deleted.
class Owner : public QObject {
public:
    int touched = 0;
};

QCoro::Task<> touchLater(Clock& clock, QPointer<Owner> owner, bool& skipped) {
    co_await clock.sleep(60s);
    // The guard: the owner may be gone by now, and then the task must leave it alone.
    if (!owner) {
        skipped = true;
        co_return;
    }
    owner->touched++;
}

TEST(ClockSleep, TaskWhoseOwnerIsDestroyedLeavesItAlone) {
    VirtualClock clock;
    bool skipped = false;
    auto* owner = new Owner;
    auto task = touchLater(clock, owner, skipped);
    clock.advance(30s);
    // Deleted halfway through the 60 s sleep; the second advance then reaches the wake-up exactly.
    delete owner;
    clock.advance(30s);
    EXPECT_TRUE(task.isReady());
    EXPECT_TRUE(skipped);
}

TEST(RealClock, CallAfterFiresOnTheEventLoopAndCancelStopsIt) {
    auto& clock = RealClock::shared();
    QEventLoop loop;
    bool fired = false, cancelledFired = false;
    const Instant start = clock.now();
    auto cancelled = clock.callAfter(5ms, [&] { cancelledFired = true; });
    cancelled.cancel();
    clock.callAfter(20ms, [&] {
        fired = true;
        loop.quit();
    });
    // Ends the loop if the callback never fires, so that the test fails instead of hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(fired);
    EXPECT_FALSE(cancelledFired);
    EXPECT_GE(clock.now() - start, 20ms);
}

TEST(RealClock, SleepCancelledFromAnotherTaskResumes) {
    auto& clock = RealClock::shared();
    CancelSource source;
    clock.callAfter(10ms, [&] { source.cancel(); });
    // Waiting here runs the event loop, which the cancelling timer needs in order to fire.
    EXPECT_FALSE(QCoro::waitFor(sleepFor(clock, 60s, source.token())));
}

} // namespace
