// The poller of a server thread's sockets, on socket pairs: it reports only what a socket is watched for, nothing
// once it is not watched (even at the other end's close), and deletes what is disposed of in a batch only after
// the batch. Neither a connection nor a listener leaves its socket watched once it has closed.
#include "PrintServer/HTTPConnection.h"
#include "PrintServer/HTTPListener.h"
#include "PrintServer/HTTPPoller.h"
#include "Runtime/RealClock.h"
#include "ServerTesting.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

using namespace quillop;
using namespace quillop::test;

namespace {

struct Ready {
    bool readable;
    bool writable;
    bool failed;
};

class RecordingWatcher final : public QObject, public HTTPPoller::Watcher {
public:
    std::vector<Ready> calls;
    std::function<void()> onReady;

    void ready(bool readable, bool writable, bool failed) override {
        calls.push_back({readable, writable, failed});
        if (onReady) onReady();
    }
};

struct SocketPair {
    std::array<int, 2> ends{-1, -1};
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends.data()), 0); }
    ~SocketPair() {
        for (int end : ends)
            if (end >= 0) ::close(end);
    }
    void closeEnd(int i) {
        ::close(ends[std::size_t(i)]);
        ends[std::size_t(i)] = -1;
    }
};

TEST(HTTPPollerTest, ReportsWhatIsWatchedForAndNothingOnceUnwatched) {
    HTTPPoller poller(nullptr);
    SocketPair pair;
    RecordingWatcher watcher;
    const int mine = pair.ends[0];
    ASSERT_TRUE(poller.watch(mine, &watcher, {}, {true, false}));
    pump();
    EXPECT_TRUE(watcher.calls.empty()) << "nothing to read yet";

    ASSERT_EQ(::write(pair.ends[1], "x", 1), 1);
    ASSERT_TRUE(pumpUntil([&] { return !watcher.calls.empty(); }));
    EXPECT_TRUE(watcher.calls.back().readable);

    // Unread bytes, then the other end's close, report nothing while the socket is not watched.
    ASSERT_TRUE(poller.watch(mine, &watcher, {true, false}, {}));
    watcher.calls.clear();
    pair.closeEnd(1);
    pump();
    EXPECT_TRUE(watcher.calls.empty());

    // Watched again for writing only: the closed other end shows as ready (a write fails, which ends it).
    ASSERT_TRUE(poller.watch(mine, &watcher, {}, {false, true}));
    ASSERT_TRUE(pumpUntil([&] { return !watcher.calls.empty(); }));
    EXPECT_TRUE(watcher.calls.back().writable);
}

// A watcher that ends another one in the same batch: the other is still called (it must find itself ended, as a
// connection does) and both are deleted once the batch is over, not during it.
TEST(HTTPPollerTest, WhatIsDisposedOfInABatchIsDeletedAfterIt) {
    HTTPPoller poller(nullptr);
    SocketPair first;
    SocketPair second;
    auto* a = new RecordingWatcher;
    auto* b = new RecordingWatcher;
    QPointer<RecordingWatcher> aAlive(a);
    QPointer<RecordingWatcher> bAlive(b);
    bool ended = false;
    int calledAfterTheEnd = 0;
    auto endBoth = [&] {
        if (ended) {
            ++calledAfterTheEnd;
            EXPECT_TRUE(aAlive && bAlive) << "deleted inside the batch";
            return;
        }
        ended = true;
        first.closeEnd(0);
        second.closeEnd(0);
        poller.dispose(a);
        poller.dispose(b);
        EXPECT_TRUE(aAlive && bAlive) << "deleted inside the batch";
    };
    a->onReady = endBoth;
    b->onReady = endBoth;
    ASSERT_TRUE(poller.watch(first.ends[0], a, {}, {true, false}));
    ASSERT_TRUE(poller.watch(second.ends[0], b, {}, {true, false}));
    ASSERT_EQ(::write(first.ends[1], "x", 1), 1);
    ASSERT_EQ(::write(second.ends[1], "x", 1), 1);
    ASSERT_TRUE(pumpUntil([&] { return !aAlive && !bAlive; }));
    // Both were ready before the first batch, so whichever came second was called in it, ended and alive.
    EXPECT_TRUE(ended);
    EXPECT_EQ(calledAfterTheEnd, 1);
}

// epoll watches a socket, not a descriptor: a copy of the socket held elsewhere (a child process forked while the
// connection was open, before it runs its program) keeps it watched after the connection has closed its own
// descriptor, and the poller would go on naming the deleted connection. The copy is made here with dup; putting it
// back under the closed descriptor's number shows whether the old watch is still there (it would refuse a new one).
TEST(HTTPPollerTest, AClosedConnectionLeavesNoWatchBehindWhileACopyOfItsSocketLives) {
    HTTPPoller poller(nullptr);
    SocketPair pair;
    const int descriptor = pair.ends[0];
    const int copy = ::dup(descriptor);
    ASSERT_GE(copy, 0);
    auto* connection = new HTTPConnection(descriptor, "127.0.0.1", poller, RealClock::shared(),
                                          HTTPConnection::Limits{std::chrono::seconds(20), std::chrono::seconds(60),
                                                                 500, std::chrono::seconds(10),
                                                                 std::chrono::seconds(20), std::chrono::seconds(2)},
                                          nullptr);
    pair.ends[0] = -1; // the connection owns it now
    connection->startReading();
    connection->closeUnanswered();
    delete connection;

    ASSERT_EQ(::dup2(copy, descriptor), descriptor);
    ::close(copy);
    pair.ends[0] = descriptor;
    RecordingWatcher watcher;
    ASSERT_TRUE(poller.watch(descriptor, &watcher, {}, {true, false})) << "the closed connection is still watched";
    ASSERT_EQ(::write(pair.ends[1], "x", 1), 1);
    ASSERT_TRUE(pumpUntil([&] { return !watcher.calls.empty(); }));
}

// The same for the listener: its listening socket, still open in another process, would go on waking the poller for
// the connections that come to it, naming a listener that is gone.
TEST(HTTPPollerTest, AClosedListenerLeavesNoWatchBehindWhileACopyOfItsSocketLives) {
    HTTPPoller poller(nullptr);
    auto* listener = new HTTPListener(nullptr);
    ASSERT_TRUE(listener->listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(listener->startAccepting(poller, RealClock::shared()));
    const int descriptor = int(listener->socketDescriptor());
    const int copy = ::dup(descriptor);
    ASSERT_GE(copy, 0);
    listener->shut();
    delete listener;

    ASSERT_EQ(::dup2(copy, descriptor), descriptor);
    ::close(copy);
    RecordingWatcher watcher;
    EXPECT_TRUE(poller.watch(descriptor, &watcher, {}, {true, false})) << "the closed listener is still watched";
    poller.watch(descriptor, &watcher, {true, false}, {});
    ::close(descriptor);
}

} // namespace
