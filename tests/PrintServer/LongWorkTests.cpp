// The server's long work on threads that the tests hold, its time read from a clock that the pieces move: never
// more pieces at once than its limit, at any moment; the client addresses taking turns by the work time each has
// had and has waiting, each one's pieces in the order they came; an address's share of waiting pieces; pieces dropped
// when their client goes before their turn or the work is stopped; and the awaitable's way back to the awaiting
// coroutine's thread.
#include "PrintServer/LongWork.h"
#include "ServerTesting.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

// Pieces of work that say when they start and how many run beside them, then hold their thread until the test
// lets them finish, and take time on a clock of their own as they finish: each piece as long as it is said to.
class HeldPieces {
public:
    std::function<void(bool)> piece(const std::string& name, Duration takes = 1s) {
        return [this, name, takes](bool run) {
            std::unique_lock lock(mutex_);
            ++calls_[name];
            if (!run) {
                dropped_.push_back(name);
                droppedOn_[name] = std::this_thread::get_id();
                changed_.notify_all();
                return;
            }
            started_.push_back(name);
            most_ = std::max(most_, ++runningNow_);
            changed_.notify_all();
            changed_.wait(lock, [&] { return all_ || released_.count(name) > 0; });
            time_ += takes.count();
            --runningNow_;
            ++finished_;
            changed_.notify_all();
        };
    }

    // Lets the oldest piece that runs finish.
    void releaseOldest() {
        std::lock_guard lock(mutex_);
        for (const std::string& name : started_) {
            if (released_.insert(name).second) break;
        }
        changed_.notify_all();
    }
    void release(const std::string& name) {
        std::lock_guard lock(mutex_);
        released_.insert(name);
        changed_.notify_all();
    }
    void releaseAll() {
        std::lock_guard lock(mutex_);
        all_ = true;
        changed_.notify_all();
    }

    // The time of the pieces' clock, as long work reads it: moved by the pieces as they finish, and by the test.
    LongWork::Timing timing() {
        return [this] { return Instant(Duration(time_.load())); };
    }
    void advance(Duration by) { time_ += by.count(); }

    // Waits, bounded, until at least `count` pieces have started (and `finished` have finished).
    bool waitForStarted(std::size_t count, int finished = 0) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return started_.size() >= count && finished_ >= finished; });
    }

    std::vector<std::string> started() const {
        std::lock_guard lock(mutex_);
        return started_;
    }
    std::vector<std::string> dropped() const {
        std::lock_guard lock(mutex_);
        return dropped_;
    }
    std::thread::id droppedOn(const std::string& name) const {
        std::lock_guard lock(mutex_);
        return droppedOn_.at(name);
    }
    int runningNow() const {
        std::lock_guard lock(mutex_);
        return runningNow_;
    }
    int most() const {
        std::lock_guard lock(mutex_);
        return most_;
    }
    int finished() const {
        std::lock_guard lock(mutex_);
        return finished_;
    }
    int calls(const std::string& name) const {
        std::lock_guard lock(mutex_);
        auto found = calls_.find(name);
        return found == calls_.end() ? 0 : found->second;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> started_;
    std::vector<std::string> dropped_;
    std::map<std::string, std::thread::id> droppedOn_;
    std::map<std::string, int> calls_;
    std::set<std::string> released_;
    bool all_ = false;
    std::atomic<Duration::rep> time_{0};
    int runningNow_ = 0;
    int most_ = 0;
    int finished_ = 0;
};

// Long work of one piece at a time on threads of its own, its room taken by a held piece "z0" of an address of
// its own: whatever comes waits until the pieces are let go, and then runs in an exact order.
struct Occupied {
    explicit Occupied(int share)
        : work(
              1, share, [this](std::function<void()> drain) { threads.start(std::move(drain)); }, pieces.timing()) {
        LongWork::start(*work.reserve("z"), {}, pieces.piece("z0"));
    }
    ~Occupied() {
        pieces.releaseAll();
        threads.waitForDone();
    }

    HeldPieces pieces;
    QThreadPool threads;
    LongWork work;
};

class LongWorkTest : public ::testing::Test {
protected:
    // More threads than any limit here, so that a piece let through beyond it would run at once.
    void SetUp() override { pool.setMaxThreadCount(8); }
    void TearDown() override {
        held.releaseAll();
        pool.waitForDone();
    }

    LongWork make(int limit, int share) {
        return LongWork(
            limit, share, [this](std::function<void()> drain) { pool.start(std::move(drain)); }, held.timing());
    }

    // A held piece named `name` from `address` that takes `takes`; false when the address's share was taken.
    bool submit(LongWork& work, const std::string& address, const std::string& name, const Cancellation& gone = {},
                Duration takes = 1s) {
        std::optional<LongWork::Place> place = work.reserve(address);
        if (!place) return false;
        LongWork::start(std::move(*place), gone, held.piece(name, takes));
        return true;
    }

    QThreadPool pool;
    HeldPieces held;
};

// The limit holds at every moment, not only when pieces first come: while pieces finish, new ones come, the
// queues empty and fill again. Each step waits until the pieces that should run have started, then looks at
// how many run.
TEST_F(LongWorkTest, NeverMoreThanItsLimitRunAtOnce) {
    constexpr int limit = 2;
    LongWork work = make(limit, 100);
    int submitted = 0;
    int finishedSoFar = 0;
    auto add = [&](const char* address) { ASSERT_TRUE(submit(work, address, address + std::to_string(++submitted))); };
    auto check = [&](const char* step) {
        const std::size_t expected = std::size_t(std::min(submitted, finishedSoFar + limit));
        ASSERT_TRUE(held.waitForStarted(expected, finishedSoFar)) << step;
        EXPECT_LE(held.runningNow(), limit) << step;
        EXPECT_LE(work.running(), limit) << step;
        EXPECT_EQ(int(held.started().size()), int(expected)) << step;
    };
    auto finishOne = [&] {
        held.releaseOldest();
        ++finishedSoFar;
    };

    for (const char* address : {"a", "a", "a", "b", "b", "c"}) add(address);
    check("six at once");
    for (const char* address : {"a", "d", "b", "d", "c", "a"}) {
        finishOne();
        add(address);
        check("one finished, one more came");
    }
    while (finishedSoFar < submitted) {
        finishOne();
        check("finishing");
    }
    // Empty again: new pieces start at once up to the limit.
    for (const char* address : {"e", "e", "f"}) add(address);
    check("after the queues emptied");
    while (finishedSoFar < submitted) {
        finishOne();
        check("finishing again");
    }
    EXPECT_EQ(held.most(), limit);
}

// With one piece at a time, the order is exact. The steps: a name is a piece that comes, its address's letter and
// its number there, that takes a second unless it says how long ("a1:4"); "|" lets the piece that runs finish (the
// first to run is "z0", of an address of its own) and waits until the next has started, if any waits. Once all
// have come, every piece runs to its end.
TEST_F(LongWorkTest, AddressesTakeTurnsByTheWorkTimeEachHasHad) {
    struct Case {
        const char* steps;
        const char* order;
    };
    const Case cases[] = {
        {"a1 a2 a3", "a1 a2 a3"},
        // Of addresses that have had nothing, the one with the least waiting goes first, and its next piece too
        // while it still has less to come.
        {"a1 a2 a3 b1 b2 c1", "c1 b1 b2 a1 a2 a3"},
        // A latecomer with one piece goes ahead of an address that sent many before it.
        {"a1 a2 a3 a4 a5 a6 a7 a8 b1", "b1 a1 a2 a3 a4 a5 a6 a7 a8"},
        // Addresses with as much to come take turns, one piece each, in the order they came.
        {"a1 b1 a2 b2 a3 b3", "a1 b1 a2 b2 a3 b3"},
        // An address whose pieces take long waits behind one whose pieces are short, until it has had no more.
        {"a1:4 b1 | | a2:4 b2 b3 b4 b5", "a1 b1 b2 b3 b4 b5 a2"},
        // One that has had nothing yet is reckoned to take as long as a piece has taken on average (2.5 s here):
        // b's five wait behind a's second.
        {"a1:4 a2:4 b1 b2 b3 b4 b5", "a1 a2 b1 b2 b3 b4 b5"},
        // And with one piece (7 s over three pieces before it), it goes ahead of c's second of 2 s.
        {"a1:4 c1:2 | | c2:2 b1 a2:4", "a1 c1 b1 c2 a2"},
        // The piece that runs counts for its address, though it never waited.
        {"| a1 a2 b1", "a1 b1 a2"},
        // An address that has had much while another waited still has had it when it comes back.
        {"| a1:5 b1 | b2 a2 b3", "a1 b1 b2 b3 a2"},
        // A newcomer starts even with the address that has been working, not at nothing: b, which came while a's
        // work ran alone, does not go ahead of a's last piece (from nothing, it would have gone first).
        {"a1 a2 a3 a4 | | | b1 b2", "a1 a2 a3 a4 b1 b2"},
        // Time when the work was free for anyone earns nothing: after one address's work alone, another that comes
        // starts even with it.
        {"| a1 a2 a3 | | | b1 b2 a4", "a1 a2 a3 b1 a4 b2"},
    };
    for (const Case& c : cases) {
        Occupied occupied(100);
        ASSERT_TRUE(occupied.pieces.waitForStarted(1));
        std::istringstream steps(c.steps);
        std::string step;
        int came = 1;
        int finished = 0;
        while (steps >> step) {
            if (step == "|") {
                // The piece to let go may have come just now: it runs once it has started.
                ASSERT_TRUE(occupied.pieces.waitForStarted(std::size_t(std::min(came, finished + 1)), finished))
                    << c.steps;
                occupied.pieces.releaseOldest();
                ++finished;
                ASSERT_TRUE(occupied.pieces.waitForStarted(std::size_t(std::min(came, finished + 1)), finished))
                    << c.steps;
                // And the long work has seen it finish, when none came after it.
                ASSERT_TRUE(pumpUntil([&] { return occupied.work.running() == (came > finished ? 1 : 0); })) << c.steps;
                continue;
            }
            const std::size_t colon = step.find(':');
            const std::string name = step.substr(0, colon);
            const Duration takes = colon == std::string::npos ? 1s : std::stoi(step.substr(colon + 1)) * 1s;
            LongWork::start(*occupied.work.reserve(name.substr(0, 1)), {}, occupied.pieces.piece(name, takes));
            ++came;
        }
        occupied.pieces.releaseAll();
        ASSERT_TRUE(occupied.pieces.waitForStarted(std::size_t(came), came)) << c.steps;
        std::string order;
        for (const std::string& started : occupied.pieces.started()) {
            if (started == "z0") continue;
            order += (order.empty() ? "" : " ") + started;
        }
        EXPECT_EQ(order, c.order) << c.steps;
        EXPECT_EQ(occupied.pieces.most(), 1) << c.steps;
    }
}

// A piece that runs counts for its address for the time it has run so far: with two at once, an address whose
// piece has run long lets another go first that had had more before that piece began.
TEST_F(LongWorkTest, APieceThatRunsCountsForTheTimeItHasRun) {
    LongWork work = make(2, 100);
    int finished = 0;
    // Each piece on its own: a has had 1 s, b 2 s, and z1 runs all along.
    auto runAlone = [&](const std::string& address, const std::string& name, Duration takes) {
        ASSERT_TRUE(submit(work, address, name, {}, takes));
        ASSERT_TRUE(held.waitForStarted(std::size_t(finished) + 2, finished));
        held.release(name);
        ++finished;
        ASSERT_TRUE(held.waitForStarted(std::size_t(finished) + 1, finished));
        ASSERT_TRUE(pumpUntil([&] { return work.running() == 1; }));
    };
    ASSERT_TRUE(submit(work, "z", "z1", {}, 0s));
    ASSERT_TRUE(held.waitForStarted(1));
    runAlone("a", "a0", 1s);
    runAlone("b", "b0", 2s);
    // a1 runs from then on beside z1; a2 and b1 wait.
    ASSERT_TRUE(submit(work, "a", "a1"));
    ASSERT_TRUE(held.waitForStarted(4, 2));
    ASSERT_TRUE(submit(work, "a", "a2"));
    ASSERT_TRUE(submit(work, "b", "b1"));
    held.advance(3s);
    held.release("z1");
    ASSERT_TRUE(held.waitForStarted(5, 3));
    // a has had 1 s and a1 has run 3 s: more than the 2 s that b has had.
    EXPECT_EQ(held.started().back(), "b1");
    held.releaseAll();
    ASSERT_TRUE(held.waitForStarted(6, 6));
    EXPECT_EQ(held.started().back(), "a2");
}

// An address may have only its share waiting, places taken counted; what runs is no longer waiting, and a place
// given up unused makes room again. Other addresses are not held back by it.
TEST_F(LongWorkTest, AnAddressHasOnlyItsShareWaiting) {
    LongWork work = make(1, 3);
    ASSERT_TRUE(submit(work, "a", "a1"));
    ASSERT_TRUE(held.waitForStarted(1));
    // a1 runs: it is not waiting.
    EXPECT_EQ(work.waiting("a"), 0);
    ASSERT_TRUE(submit(work, "a", "a2"));
    ASSERT_TRUE(submit(work, "a", "a3"));
    std::optional<LongWork::Place> place = work.reserve("a");
    ASSERT_TRUE(place);
    EXPECT_EQ(work.waiting("a"), 3);
    EXPECT_FALSE(work.reserve("a"));
    EXPECT_FALSE(submit(work, "a", "a4"));
    EXPECT_TRUE(submit(work, "b", "b1"));
    EXPECT_EQ(work.waiting("b"), 1);

    place.reset();
    EXPECT_EQ(work.waiting("a"), 2);
    ASSERT_TRUE(submit(work, "a", "a5"));
    EXPECT_FALSE(work.reserve("a"));

    // a1 finishes and b1, of the address that has had less, takes its room: a's pieces still wait.
    held.releaseOldest();
    ASSERT_TRUE(held.waitForStarted(2, 1));
    EXPECT_EQ(work.waiting("a"), 3);
    EXPECT_FALSE(work.reserve("a"));
    // b1 finishes and a2 takes its room: a has room for one more.
    held.releaseOldest();
    ASSERT_TRUE(held.waitForStarted(3, 2));
    EXPECT_EQ(work.waiting("a"), 2);
    EXPECT_TRUE(submit(work, "a", "a6"));
    held.releaseAll();
    ASSERT_TRUE(held.waitForStarted(6, 6));
    EXPECT_EQ(held.started(), (std::vector<std::string>{"a1", "b1", "a2", "a3", "a5", "a6"}));
    EXPECT_EQ(work.waiting("a"), 0);
    EXPECT_EQ(work.waiting("b"), 0);
}

// A piece whose client has gone before its turn leaves its queue at once, on the thread that saw the client go,
// and never runs; one whose client goes once it runs is not disturbed. Every piece is called exactly once.
TEST_F(LongWorkTest, APieceWhoseClientHasGoneBeforeItsTurnIsDropped) {
    LongWork work = make(1, 16);
    CancelSource runningGone;
    ASSERT_TRUE(submit(work, "a", "a1", runningGone.token()));
    ASSERT_TRUE(held.waitForStarted(1));
    CancelSource waitingGone;
    ASSERT_TRUE(submit(work, "a", "a2", waitingGone.token()));
    ASSERT_TRUE(submit(work, "a", "a3"));
    ASSERT_TRUE(submit(work, "b", "b1"));
    EXPECT_EQ(work.waiting("a"), 2);

    waitingGone.cancel();
    EXPECT_EQ(held.dropped(), std::vector<std::string>{"a2"});
    EXPECT_EQ(held.droppedOn("a2"), std::this_thread::get_id());
    EXPECT_EQ(work.waiting("a"), 1);
    // Its place is free for another of the address.
    runningGone.cancel();
    EXPECT_EQ(held.dropped(), std::vector<std::string>{"a2"});

    // A client already gone when its piece comes: dropped at once, never queued.
    CancelSource alreadyGone;
    alreadyGone.cancel();
    ASSERT_TRUE(submit(work, "c", "c1", alreadyGone.token()));
    EXPECT_EQ(held.dropped(), (std::vector<std::string>{"a2", "c1"}));
    EXPECT_EQ(work.waiting("c"), 0);

    held.releaseAll();
    ASSERT_TRUE(held.waitForStarted(3, 3));
    pool.waitForDone();
    EXPECT_EQ(held.started(), (std::vector<std::string>{"a1", "b1", "a3"}));
    for (const char* name : {"a1", "a2", "a3", "b1", "c1"}) EXPECT_EQ(held.calls(name), 1) << name;
}

// Stopped, as the application quits: every piece that waits is dropped at once, on the stopping thread, and so is
// every piece handed over later; no place is given any more; the running piece is told to stop and ends in its own
// time. Nothing is left waiting for work that nobody will take.
TEST_F(LongWorkTest, StoppedItDropsWhatWaitsAndTellsWhatRunsToStop) {
    LongWork work = make(1, 16);
    ASSERT_TRUE(submit(work, "a", "a1"));
    ASSERT_TRUE(held.waitForStarted(1));
    ASSERT_TRUE(submit(work, "a", "a2"));
    ASSERT_TRUE(submit(work, "b", "b1"));
    std::optional<LongWork::Place> taken = work.reserve("c");
    ASSERT_TRUE(taken);
    const Cancellation stopping = work.stopping();
    EXPECT_FALSE(stopping.isCancelled());

    work.stop();
    EXPECT_TRUE(stopping.isCancelled());
    EXPECT_EQ(held.dropped(), (std::vector<std::string>{"a2", "b1"}));
    EXPECT_EQ(held.droppedOn("b1"), std::this_thread::get_id());
    EXPECT_FALSE(work.reserve("d"));
    LongWork::start(std::move(*taken), {}, held.piece("c1"));
    EXPECT_EQ(held.dropped(), (std::vector<std::string>{"a2", "b1", "c1"}));

    held.releaseAll();
    pool.waitForDone();
    EXPECT_EQ(held.started(), std::vector<std::string>{"a1"});
    EXPECT_EQ(work.running(), 0);
}

struct Resumed {
    int times = 0;
    QThread* thread = nullptr;
    std::optional<LongWorkOutcome<int>> outcome;
    std::string error;
};

QCoro::Task<> awaitPiece(std::optional<LongWork::Place> place, Cancellation gone, std::function<int()> work,
                         std::shared_ptr<Resumed> resumed) {
    try {
        LongWorkOutcome<int> outcome = co_await longWork(std::move(place), std::move(gone), std::move(work));
        resumed->outcome = outcome;
    } catch (const std::exception& error) {
        resumed->error = error.what();
    }
    ++resumed->times;
    resumed->thread = QThread::currentThread();
}

// The awaitable comes back to the coroutine's own thread exactly once, whatever became of the work: its value,
// its error, refused for want of room, or dropped by a client that went from another thread.
TEST_F(LongWorkTest, TheAwaitingCoroutineIsResumedOnceOnItsThreadWithWhatBecameOfTheWork) {
    enum class Ending { ran, failed, refused, dropped };
    struct Case {
        Ending ending;
        std::optional<LongWorkOutcome<int>> outcome;
        std::string error;
    };
    const Case cases[] = {
        {Ending::ran, LongWorkOutcome<int>(42), ""},
        {Ending::failed, std::nullopt, "unreadable"},
        {Ending::refused, LongWorkOutcome<int>(LongWork::Skipped::busy), ""},
        {Ending::dropped, LongWorkOutcome<int>(LongWork::Skipped::dropped), ""},
    };
    for (const Case& c : cases) {
        // The piece waits until the case decides.
        Occupied occupied(1);
        ASSERT_TRUE(occupied.pieces.waitForStarted(1));
        std::optional<LongWork::Place> place = occupied.work.reserve("a");
        if (c.ending == Ending::refused) place.reset();
        CancelSource gone;
        auto resumed = std::make_shared<Resumed>();
        const bool failing = c.ending == Ending::failed;
        awaitPiece(
            std::move(place), gone.token(),
            [failing]() -> int {
                if (failing) throw std::runtime_error("unreadable");
                return 42;
            },
            resumed);
        if (c.ending == Ending::dropped) {
            std::thread([&gone] { gone.cancel(); }).join();
            EXPECT_EQ(occupied.work.waiting("a"), 0);
        }
        occupied.pieces.releaseAll();
        ASSERT_TRUE(pumpUntil([&] { return resumed->times > 0; })) << int(c.ending);
        occupied.threads.waitForDone();
        pump();
        EXPECT_EQ(resumed->times, 1) << int(c.ending);
        EXPECT_EQ(resumed->thread, QThread::currentThread()) << int(c.ending);
        EXPECT_EQ(resumed->outcome, c.outcome) << int(c.ending);
        EXPECT_EQ(resumed->error, c.error) << int(c.ending);
    }
}

} // namespace
