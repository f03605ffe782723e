// Crossing threads: callOn goes to another thread and comes back, offThread works on the pool and comes back, and
// neither loses its caller however the two threads interleave.

#include "Runtime/CallOn.h"
#include "Runtime/OffThread.h"
#include "support/EventThread.h"
#include "support/LateAwait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <latch>
#include <optional>
#include <stdexcept>
#include <string>

using namespace quillop;

namespace {

using Worker = test::EventThread;

// Runs the main thread's events until the condition holds, for at most five seconds.
bool waitFor(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

struct Seen {
    QThread* caller = nullptr;
    QThread* called = nullptr;
    QThread* back = nullptr;
    std::optional<std::string> value;
    std::optional<std::string> error;
    bool done = false;
};

// Starts `trip` on a worker thread and checks that it came back there with the value or the error; where the work
// itself ran is for `ranWhere` to check.
void expectRoundTrip(const std::function<void(Seen&)>& trip, bool fail, const std::string& value,
                     const std::string& error, const std::function<void(const Seen&, QThread* worker)>& ranWhere) {
    Worker worker;
    Seen seen;
    worker.post([&] { trip(seen); });
    ASSERT_TRUE(waitFor([&] { return seen.done; }));
    EXPECT_EQ(seen.caller, &worker.thread);
    ranWhere(seen, &worker.thread);
    EXPECT_EQ(seen.back, &worker.thread);
    if (fail) {
        EXPECT_EQ(seen.error, error);
    } else {
        EXPECT_EQ(seen.value, value);
    }
}

QCoro::Task<std::string> answerOrFail(bool fail) {
    if (fail) throw std::runtime_error("no");
    co_return "yes";
}

// From a worker onto the main thread and back, as the server's threads reach the application.
QCoro::Task<> callMain(Seen& seen, bool fail) {
    seen.caller = QThread::currentThread();
    try {
        auto called = callOnMainThread([&seen, fail] {
            seen.called = QThread::currentThread();
            return answerOrFail(fail);
        });
        std::string value = co_await called;
        seen.value = value;
    } catch (const std::runtime_error& error) {
        seen.error = error.what();
    }
    seen.back = QThread::currentThread();
    seen.done = true;
}

TEST(CallOn, CallsOnTheOtherThreadAndBringsTheCallerBackWithTheValueOrTheError) {
    for (bool fail : {false, true}) {
        expectRoundTrip([fail](Seen& seen) { callMain(seen, fail); }, fail, "yes", "no",
                        [](const Seen& seen, QThread*) { EXPECT_EQ(seen.called, QThread::currentThread()); });
    }
}

TEST(CallOn, OnItsOwnThreadTheCallRunsAtOnce) {
    bool ran = false;
    QCoro::Task<int> task = callOnMainThread([&] {
        ran = true;
        return 3;
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(QCoro::waitFor(task), 3);
}

QCoro::Task<> awaitLate(QObject* there, std::latch& open, std::latch& ended, std::optional<int>& value) {
    auto task = callOn(there, [] { return 7; });
    // Queued on the other thread behind the call's own part there: once it has run, so has that part.
    QMetaObject::invokeMethod(there, [&ended] { ended.count_down(); });
    int got = co_await test::LateAwait<int>(task, [&] {
        open.count_down();
        ended.wait();
    });
    value = got;
}

// The interleaving that lost the server's requests and crashed the application: the call has run on the other
// thread before its caller registers as the awaiter. Its end is queued to the caller's thread, so the caller is
// resumed all the same. (A task that simply moved to the other thread would have ended there, unawaited, and
// this caller would wait for ever.)
TEST(CallOn, ResumesACallerThatRegistersOnlyAfterTheOtherThreadHasRunTheCall) {
    Worker worker;
    std::latch open(1);
    std::latch ended(1);
    // The worker holds until the caller has found the task unfinished.
    worker.post([&open] { open.wait(); });
    std::optional<int> value;
    awaitLate(worker.context, open, ended, value);
    EXPECT_TRUE(waitFor([&] { return value.has_value(); }));
    EXPECT_EQ(value, 7);
}

QCoro::Task<> decodeOffThread(Seen& seen, bool fail) {
    seen.caller = QThread::currentThread();
    try {
        std::string value = co_await offThread([&seen, fail] {
            seen.called = QThread::currentThread();
            if (fail) throw std::runtime_error("unreadable");
            return std::string("rows");
        });
        seen.value = value;
    } catch (const std::runtime_error& error) {
        seen.error = error.what();
    }
    seen.back = QThread::currentThread();
    seen.done = true;
}

TEST(OffThread, WorksOnThePoolAndResumesTheAwaiterOnItsOwnThread) {
    for (bool fail : {false, true}) {
        expectRoundTrip([fail](Seen& seen) { decodeOffThread(seen, fail); }, fail, "rows", "unreadable",
                        [](const Seen& seen, QThread* worker) {
                            EXPECT_NE(seen.called, worker);
                            EXPECT_NE(seen.called, QThread::currentThread());
                        });
    }
}

} // namespace
