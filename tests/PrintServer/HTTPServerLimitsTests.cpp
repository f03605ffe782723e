// The server's guards against clients that make no progress or come in numbers, on virtual time: the server
// runs on the test thread with a VirtualClock, the clients are plain sockets on loopback.
#include "HTTPTestPrinting.h"
#include "PrintServer/HTTPListener.h"
#include "PrintServer/HTTPServer.h"
#include "Runtime/VirtualClock.h"
#include "ServerTesting.h"
#include "support/TakenDescriptors.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

// The path, and the body's size when there is one; the client's address on "/peer". "/hold" answers only once
// the test's clock has gone 100 s on, and keeps the request's word of whether its client is still there in `held`.
// "/giveback" does the same, but gives its body back to the server 10 s after it began; "/giveback-twice" gives it
// back again then, and once more from a copy of the request.
QCoro::Task<HTTPResponse> answerPath(VirtualClock* clock, std::vector<Cancellation>* held, HTTPRequest request) {
    if (request.path == "/peer") co_return HTTPResponse::text(request.peer);
    if (request.path.starts_with("/giveback")) {
        held->push_back(request.clientGone);
        const std::size_t size = request.body.size();
        const bool twice = request.path == "/giveback-twice";
        std::optional<HTTPRequest> copy;
        if (twice) copy = request;
        co_await clock->sleep(std::chrono::seconds(10));
        request.releaseBody();
        if (twice) {
            request.releaseBody();
            copy->releaseBody();
        }
        co_await clock->sleep(std::chrono::seconds(100));
        co_return HTTPResponse::text(request.path + " " + std::to_string(size));
    }
    if (request.path == "/hold") {
        held->push_back(request.clientGone);
        co_await clock->sleep(std::chrono::seconds(100));
    }
    co_return HTTPResponse::text(request.path +
                                 (request.body.empty() ? "" : " " + std::to_string(request.body.size())));
}

class HTTPServerLimitsTest : public ::testing::Test {
protected:
    void startServer(HTTPServerOptions options = {}) {
        options.clock = &clock;
        options.ownThreads = false;
        server = std::make_unique<HTTPServer>(
            0, log.callback(), [this](HTTPRequest request) { return answerPath(&clock, &held, std::move(request)); },
            options);
        server->start();
        pump();
        ASSERT_NE(log.port(), 0);
    }

    // Room for one body of 600,000 bytes and a little more.
    void startServerWithSmallBudget() {
        HTTPServerOptions options;
        options.memoryBudget = 1'000'000;
        startServer(options);
    }

    void advance(Duration by) {
        pump();
        clock.advance(by);
        pump();
    }

    // The server's connections live on after it until each has ended, and their time-outs run on this test's
    // clock: let every one of them end (their clients are gone by now) before the clock goes.
    void TearDown() override {
        server.reset();
        for (int round = 0; round < 10; ++round) advance(std::chrono::minutes(2));
    }

    // Slow clients as an attacker runs them: each sends a complete header block for a body of 100,000 bytes,
    // then a byte of the body every 10 s, and comes straight back whenever the server closes it.
    struct SlowClients {
        std::uint16_t port;
        std::vector<std::string> addresses;
        std::vector<std::unique_ptr<RawClient>> clients;
        int reconnected = 0;

        void connect(std::size_t i) {
            clients[i] = std::make_unique<RawClient>(port, addresses[i].c_str());
            clients[i]->send("POST /slow HTTP/1.1\r\nContent-Length: 100000\r\n\r\n");
        }
        void start() {
            clients.resize(addresses.size());
            for (std::size_t i = 0; i < addresses.size(); ++i) connect(i);
        }
        void tick(int second) {
            for (std::size_t i = 0; i < clients.size(); ++i) {
                if (clients[i]->closedByServer()) {
                    connect(i);
                    ++reconnected;
                }
                if (second % 10 == 0) clients[i]->trySend("x");
            }
        }
    };

    // Whether a request from `from` is answered before the clock moves on.
    bool answeredAtOnce(const char* from, const std::string& path = "/normal") {
        RawClient normal(log.port(), from);
        normal.send("GET " + path + " HTTP/1.1\r\n\r\n");
        return normal.readToEnd(5s).ends_with("\r\n\r\n" + path);
    }

    bool slowClientsHoldNoOneBack(bool oneAddress) {
        startServer();
        SlowClients slow{log.port(), {}, {}, 0};
        for (int i = 0; i < 40; ++i)
            slow.addresses.push_back(oneAddress ? std::string("127.0.0.1") : "127.0.1." + std::to_string(10 + i));
        slow.start();
        bool allAnswered = true;
        for (int second = 0; second <= 180; ++second) {
            slow.tick(second);
            if (second % 15 == 0) {
                for (const char* from : {"127.0.0.1", "127.0.9.9", slow.addresses[5].c_str()}) {
                    const bool answered = answeredAtOnce(from);
                    EXPECT_TRUE(answered) << "from " << from << " at " << second << " s";
                    allAnswered = allAnswered && answered;
                }
            }
            advance(1s);
        }
        // They were closed for their rate, and came back, all along.
        EXPECT_GE(slow.reconnected, 40 * 8);
        return allAnswered;
    }

    VirtualClock clock;
    StateLog log;
    std::unique_ptr<HTTPServer> server;
    std::vector<Cancellation> held;
};

TEST_F(HTTPServerLimitsTest, AnIncompleteHeaderBlockIsClosedUnansweredAfterItsFirstSpanOf20s) {
    startServer();
    RawClient client(log.port());
    client.send("GET /idle HTTP/1.1\r\n");
    // 20 s, and the 40 ms that its 20 bytes bought.
    advance(20s);
    EXPECT_FALSE(client.closedByServer());
    advance(40ms);
    EXPECT_TRUE(client.closedByServer());
    EXPECT_EQ(client.readAvailable(), "");
}

// A client may not hold a connection by trickling its header block: a byte now and then buys next to no time,
// and bytes that keep coming buy a second for every 500 of them, never more than 40 s in all.
TEST_F(HTTPServerLimitsTest, TheHeaderBlockMustArriveWithin20sExtendedByItsBytesUpTo40s) {
    startServer();
    RawClient trickling(log.port(), "127.0.0.2");
    RawClient steady(log.port(), "127.0.0.3");
    const std::string head = "GET /slow HTTP/1.1\r\n";
    trickling.send(head.substr(0, 1));
    steady.send(head);
    int tricklingClosed = 0;
    int steadyClosed = 0;
    for (int second = 1; second <= 45; ++second) {
        if (second % 5 == 0 && !trickling.closedByServer()) trickling.trySend(head.substr(std::size_t(second / 5), 1));
        // 400 bytes a second of header lines: 16,000 bytes in 40 s, short of the header block's limit.
        if (!steady.closedByServer()) steady.trySend("X-Filler: " + std::string(388, 'f') + "\r\n");
        advance(1s);
        if (!tricklingClosed && trickling.closedByServer()) tricklingClosed = second;
        if (!steadyClosed && steady.closedByServer()) steadyClosed = second;
    }
    // 20 s and the hundredth of a second that its five bytes bought.
    EXPECT_EQ(tricklingClosed, 21);
    EXPECT_EQ(steadyClosed, 40);
    EXPECT_EQ(trickling.readAvailable(), "");
    EXPECT_EQ(steady.readAvailable(), "");

    // In time, however it is split, it is answered.
    RawClient quick(log.port());
    for (char c : std::string("GET /quick HTTP/1.1\r\n\r\n")) {
        quick.send(std::string(1, c));
        advance(500ms);
    }
    EXPECT_TRUE(quick.readToEnd(2s).ends_with("\r\n\r\n/quick"));
}

// After its header block and a grace of 10 s, each 10 s must bring 5,000 bytes of a body: slow sending holds no
// memory for long, and bytes sent early buy no time later.
TEST_F(HTTPServerLimitsTest, ABodyMustKeepUpTheLeastRate) {
    startServer();
    RawClient slow(log.port(), "127.0.0.2");
    RawClient early(log.port(), "127.0.0.3");
    RawClient steady(log.port(), "127.0.0.4");
    const std::string head = "POST /up HTTP/1.1\r\nContent-Length: 300000\r\n\r\n";
    slow.send(head);
    early.send(head + std::string(250'000, 'e'));
    steady.send(head);
    int slowClosed = 0;
    int earlyClosed = 0;
    for (int second = 1; second <= 150; ++second) {
        // 400 bytes a second, nothing after the first burst, and 2,000 bytes a second.
        if (!slow.closedByServer()) slow.trySend(std::string(400, 's'));
        steady.send(std::string(2000, 'x'));
        advance(1s);
        if (!slowClosed && slow.closedByServer()) slowClosed = second;
        if (!earlyClosed && early.closedByServer()) earlyClosed = second;
    }
    EXPECT_EQ(slowClosed, 20);
    EXPECT_EQ(earlyClosed, 20);
    EXPECT_EQ(slow.readAvailable(), "");
    EXPECT_EQ(early.readAvailable(), "");
    EXPECT_TRUE(steady.readToEnd(2s).ends_with("/up 300000"));
}

// 40 clients that send their header block, then a byte of their body every 10 s, and come straight back when
// closed, hold nothing that others need: for three minutes, a request from any address, theirs included, is
// answered at once, whether they share one address or come from 40.
TEST_F(HTTPServerLimitsTest, SlowClientsOfOneAddressHoldNoOneBack) {
    EXPECT_TRUE(slowClientsHoldNoOneBack(true));
}

TEST_F(HTTPServerLimitsTest, SlowClientsOfFortyAddressesHoldNoOneBack) {
    EXPECT_TRUE(slowClientsHoldNoOneBack(false));
}

// A load test, or a computer polling several queues: 64 clients of one address at once are all answered.
TEST_F(HTTPServerLimitsTest, SixtyFourClientsOfOneAddressAreAllAnswered) {
    startServer();
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 64; ++i) {
        clients.push_back(std::make_unique<RawClient>(log.port(), "127.0.0.5"));
        clients.back()->send("GET /c" + std::to_string(i) + " HTTP/1.1\r\n");
        // Taken before the listen backlog fills.
        pump();
    }
    for (auto& client : clients) client->send("\r\n");
    for (int i = 0; i < 64; ++i)
        EXPECT_TRUE(clients[std::size_t(i)]->readToEnd(5s).ends_with("/c" + std::to_string(i))) << i;
}

// At an address's bound, a new connection of that address is taken and the slowest of its readers makes room;
// other addresses are not touched. Requests carry their client's address.
TEST_F(HTTPServerLimitsTest, AtAnAddresssBoundItsSlowestReaderMakesRoom) {
    HTTPServerOptions options;
    options.maxConnectionsPerAddress = 4;
    startServer(options);
    RawClient other(log.port(), "127.0.0.6");
    other.send("GET /other HTTP/1.1\r\n");
    std::vector<std::unique_ptr<RawClient>> mine;
    // Four readers, each a second apart; the third has sent the most by far.
    for (int i = 0; i < 4; ++i) {
        mine.push_back(std::make_unique<RawClient>(log.port(), "127.0.0.5"));
        mine.back()->send(i == 2 ? "GET /busy HTTP/1.1\r\nX-A: " + std::string(2000, 'a') + "\r\n" : "G");
        advance(1s);
    }
    // The oldest of the three that sent one byte goes first, and each new one sheds the next.
    RawClient newcomer(log.port(), "127.0.0.5");
    newcomer.send("GET /peer HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(newcomer.readToEnd(2s).ends_with("\r\n\r\n127.0.0.5"));
    EXPECT_TRUE(mine[0]->closedByServer());
    EXPECT_FALSE(mine[1]->closedByServer());
    // The newcomer has had its answer, and its client holds the connection open: it goes before any reader.
    RawClient second(log.port(), "127.0.0.5");
    second.send("GET /second HTTP/1.1\r\n");
    EXPECT_TRUE(pumpUntil([&] { return !newcomer.trySend("x"); }, 5s)) << "the answered connection is still open";
    EXPECT_FALSE(mine[1]->closedByServer());
    RawClient third(log.port(), "127.0.0.5");
    third.send("GET /third HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(third.readToEnd(2s).ends_with("/third"));
    EXPECT_TRUE(mine[1]->closedByServer());
    EXPECT_FALSE(mine[2]->closedByServer());
    EXPECT_FALSE(mine[3]->closedByServer());
    EXPECT_FALSE(second.closedByServer());
    EXPECT_FALSE(other.closedByServer());
    mine[2]->send("\r\n");
    EXPECT_TRUE(mine[2]->readToEnd(2s).ends_with("/busy"));
}

// At the bound of all connections the slowest reader of any address makes room; a new connection is turned
// away only when no connection is still reading (all wait for their answers).
TEST_F(HTTPServerLimitsTest, AtTheBoundOfAllConnectionsTheSlowestReaderMakesRoom) {
    HTTPServerOptions options;
    options.maxConnections = 3;
    startServer(options);
    auto fast = std::make_unique<RawClient>(log.port(), "127.0.0.2");
    fast->send("GET /fast HTTP/1.1\r\nX-A: " + std::string(1000, 'a') + "\r\n");
    RawClient slow(log.port(), "127.0.0.3");
    slow.send("G");
    RawClient holding(log.port(), "127.0.0.4");
    holding.send("GET /hold HTTP/1.1\r\n\r\n");
    advance(2s);
    {
        RawClient newcomer(log.port(), "127.0.0.5");
        newcomer.send("GET /newcomer HTTP/1.1\r\n\r\n");
        EXPECT_TRUE(newcomer.readToEnd(2s).ends_with("/newcomer"));
    }
    EXPECT_TRUE(slow.closedByServer());
    EXPECT_FALSE(fast->closedByServer());
    fast->send("\r\n");
    EXPECT_TRUE(fast->readToEnd(2s).ends_with("/fast"));
    fast.reset();
    pump();

    // Three requests wait for the handler: nothing reads, so a fourth connection is turned away at once.
    RawClient second(log.port(), "127.0.0.6");
    second.send("GET /hold HTTP/1.1\r\n\r\n");
    RawClient third(log.port(), "127.0.0.7");
    third.send("GET /hold HTTP/1.1\r\n\r\n");
    pump();
    RawClient turnedAway(log.port(), "127.0.0.8");
    EXPECT_TRUE(pumpUntil([&] { return turnedAway.closedByServer(); }, 5s));
    EXPECT_EQ(turnedAway.readAvailable(), "");
    advance(100s);
    for (RawClient* held : {&holding, &second, &third}) EXPECT_TRUE(held->readToEnd(2s).ends_with("/hold"));
}

// The bodies in flight share one memory budget: a body that does not fit waits, unread, until an earlier one
// gives its memory back, and the time it waits is not held against it. Small requests never wait for it.
TEST_F(HTTPServerLimitsTest, BodiesWaitForMemoryUnread) {
    startServerWithSmallBudget();
    RawClient first(log.port(), "127.0.0.2");
    RawClient second(log.port(), "127.0.0.3");
    const std::string head = "POST /body HTTP/1.1\r\nContent-Length: 600000\r\n\r\n";
    first.send(head + std::string(550'000, 'a'));
    pump();
    second.send(head);
    second.trySend(std::string(600'000, 'b'));
    advance(9s);
    EXPECT_EQ(second.readAvailable(), "") << "read although the first body holds the memory";
    EXPECT_FALSE(second.closedByServer());

    RawClient small(log.port(), "127.0.0.4");
    small.send("POST /small HTTP/1.1\r\nContent-Length: 50000\r\n\r\n" + std::string(50'000, 's'));
    EXPECT_TRUE(small.readToEnd(2s).ends_with("/small 50000"));
    RawClient status(log.port(), "127.0.0.5");
    status.send("GET /status HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(status.readToEnd(2s).ends_with("/status"));

    // The first stalls and is closed for its rate 20 s after its header block; only then is the second read.
    advance(11s);
    EXPECT_TRUE(first.closedByServer());
    const std::string answer = second.readToEnd(5s);
    EXPECT_TRUE(answer.ends_with("/body 600000")) << visibleBytes(answer.substr(0, 200));
}

// Dropping what a client still sends after its answer is bounded in time: a client that never closes does not
// keep the connection.
TEST_F(HTTPServerLimitsTest, DrainingEndsTenSecondsAfterTheAnswer) {
    startServer();
    RawClient client(log.port());
    client.send("GET /a HTTP/1.1\r\n\r\n");
    pump();
    EXPECT_TRUE(client.readToEnd(2s).ends_with("/a"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(client.trySend("more")) << i;
        advance(3s);
    }
    advance(1s);
    // Closed now: the next bytes meet a reset, and a send after it fails.
    client.trySend("x");
    EXPECT_TRUE(pumpUntil([&] { return !client.trySend("y"); }, 5s));
}

// Clients that have had their answers and hold their connections open hold no one back: at the bound the one held
// open longest makes room first, before any reader, and a connection whose request is with the handler never does.
TEST_F(HTTPServerLimitsTest, AtTheBoundAnsweredConnectionsHeldOpenGoFirst) {
    HTTPServerOptions options;
    options.maxConnections = 4;
    startServer(options);
    RawClient holding(log.port(), "127.0.0.2");
    holding.send("GET /hold HTTP/1.1\r\n\r\n");
    RawClient reader(log.port(), "127.0.0.3");
    reader.send("G");
    std::vector<std::unique_ptr<RawClient>> answered;
    for (int i = 0; i < 2; ++i) {
        const std::string path = "/a" + std::to_string(i);
        answered.push_back(std::make_unique<RawClient>(log.port(), "127.0.0.4"));
        answered.back()->send("GET " + path + " HTTP/1.1\r\n\r\n");
        EXPECT_TRUE(answered.back()->readToEnd(2s).ends_with(path));
        advance(1s);
    }
    // Every new client (each from an address of its own, which holds less than its share) is answered; each
    // sheds the answered connection held longest: the two held open by their clients, then the new ones in the
    // order they were answered.
    std::vector<std::unique_ptr<RawClient>> probes;
    for (int i = 0; i < 4; ++i) {
        probes.push_back(std::make_unique<RawClient>(log.port(), ("127.0.0." + std::to_string(9 + i)).c_str()));
        probes.back()->send("GET /probe HTTP/1.1\r\n\r\n");
        EXPECT_TRUE(probes.back()->readToEnd(2s).ends_with("/probe")) << i;
        RawClient& shed = i < 2 ? *answered[std::size_t(i)] : *probes[std::size_t(i - 2)];
        EXPECT_TRUE(pumpUntil([&] { return !shed.trySend("x"); }, 5s)) << "not shed: " << i;
        advance(1s);
    }
    EXPECT_FALSE(reader.closedByServer());
    EXPECT_FALSE(holding.closedByServer());
    advance(100s);
    EXPECT_TRUE(holding.readToEnd(2s).ends_with("/hold"));
}

// A client that resets while its request is with the handler has gone: its place is free at once, and its request
// says so, so that work for it that has not started can be dropped. A client that only ends its side after its
// request (as some do) still waits for its answer, keeps its place, and gets it.
TEST_F(HTTPServerLimitsTest, AClientThatResetsIsGoneAtOnceButOneThatEndsItsSideIsAnswered) {
    HTTPServerOptions options;
    options.maxConnections = 1;
    startServer(options);
    for (const bool resets : {true, false}) {
        SCOPED_TRACE(resets ? "reset" : "ended its side");
        held.clear();
        RawClient client(log.port(), "127.0.0.2");
        client.send("GET /hold HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(pumpUntil([&] { return held.size() == 1; }));
        if (resets) {
            client.reset();
            EXPECT_TRUE(pumpUntil([&] { return held[0].isCancelled(); }, 5s));
            RawClient next(log.port(), "127.0.0.3");
            next.send("GET /next HTTP/1.1\r\n\r\n");
            EXPECT_TRUE(next.readToEnd(2s).ends_with("/next"));
        } else {
            client.shutdownWrite();
            // The only place is the handled request's: a new client is turned away.
            RawClient next(log.port(), "127.0.0.3");
            EXPECT_TRUE(pumpUntil([&] { return next.closedByServer(); }, 5s));
            EXPECT_EQ(next.readAvailable(), "");
            advance(100s);
            EXPECT_TRUE(client.readToEnd(2s).ends_with("/hold"));
            EXPECT_FALSE(held[0].isCancelled());
        }
    }
}

// A client that sends its request and resets before the server has read it (a flood may do so by the thousand) is
// gone before its request would be handed on: nothing is done for it.
TEST_F(HTTPServerLimitsTest, ARequestWhoseClientResetBeforeItWasReadIsNeverHandled) {
    startServer();
    RawClient client(log.port(), "127.0.0.2");
    client.send("GET /hold HTTP/1.1\r\n\r\n");
    client.reset();
    // Taken after it, and answered only once the server has read it.
    RawClient after(log.port(), "127.0.0.3");
    after.send("GET /after HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(after.readToEnd(2s).ends_with("/after"));
    EXPECT_TRUE(held.empty());
}

// An upload of the test's that sends what the server takes, as far as the server takes it.
struct Upload {
    RawClient client;
    std::string rest;
    std::string answer;

    Upload(std::uint16_t port, const char* from, const std::string& path, std::size_t bytes)
        : Upload(port, from,
                 "POST " + path + " HTTP/1.1\r\nContent-Length: " + std::to_string(bytes) + "\r\n\r\n" +
                     std::string(bytes, 'b')) {}
    Upload(std::uint16_t port, const char* from, std::string request) : client(port, from), rest(std::move(request)) {
        push();
    }
    void push() {
        client.sendSome(rest);
        answer += client.readAvailable();
    }
    // Pushes on until `done` holds, at most a few seconds of real time; the test's clock stays put.
    bool until(const std::function<bool(const Upload&)>& done) {
        return pumpUntil(
            [&] {
                push();
                return done(*this);
            },
            5s);
    }
};

// The budget bounds the bodies held at once, those whose requests wait for or run their handler included: a body
// that does not fit waits, unread, until one of them has been answered; one that would wait long is told to come
// back later; one that could never fit is refused at once.
TEST_F(HTTPServerLimitsTest, BodiesWithTheHandlerKeepTheirMemoryAndALongWaitIsToldToComeBack) {
    startServerWithSmallBudget();
    Upload first(log.port(), "127.0.0.2", "/hold", 600'000);
    ASSERT_TRUE(first.until([&](const Upload&) { return held.size() == 1; })) << "the first body was not read";

    Upload second(log.port(), "127.0.0.3", "/second", 600'000);
    second.push();
    advance(29s);
    second.push();
    EXPECT_EQ(second.answer, "") << "read while the first body is still held";
    advance(1s);
    const std::string busy = HTTPResponse::busy(30).serialized();
    EXPECT_TRUE(second.until([&](const Upload& u) { return u.answer.size() >= busy.size(); }));
    EXPECT_EQ(second.answer, busy);

    Upload never(log.port(), "127.0.0.5", "/never", 2'000'000);
    EXPECT_TRUE(never.until([](const Upload& u) { return u.answer.starts_with("HTTP/1.1 413 "); }))
        << visibleBytes(never.answer.substr(0, 100));

    // A body that begins to wait later is read once the first request has been answered.
    advance(45s);
    Upload third(log.port(), "127.0.0.4", "/third", 600'000);
    advance(20s);
    third.push();
    EXPECT_EQ(third.answer, "");
    advance(5s);
    EXPECT_TRUE(first.until([](const Upload& u) { return u.answer.ends_with("/hold 600000"); }));
    EXPECT_TRUE(third.until([](const Upload& u) { return u.answer.ends_with("/third 600000"); }))
        << visibleBytes(third.answer.substr(0, 100));
}

// Four clients that each declare a body of 900,000 bytes and send it at the least rate hold about what they have
// sent, not what they declared: an upload of 600,000 bytes beside them is read and answered at once, again and
// again, while they go on at their pace.
TEST_F(HTTPServerLimitsTest, SlowBodiesHoldAboutWhatTheySentNotWhatTheyDeclared) {
    startServerWithSmallBudget();
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 4; ++i) {
        slow.push_back(std::make_unique<RawClient>(log.port(), ("127.0.1." + std::to_string(i + 1)).c_str()));
        slow.back()->send("POST /slow HTTP/1.1\r\nContent-Length: 900000\r\n\r\n" + std::string(70'000, 's'));
        pump();
    }
    for (int second = 0; second <= 100; ++second) {
        if (second % 20 == 0) {
            Upload honest(log.port(), "127.0.0.9", "/honest", 600'000);
            EXPECT_TRUE(honest.until([](const Upload& u) { return u.answer.ends_with("/honest 600000"); }))
                << "at " << second << " s: " << visibleBytes(honest.answer.substr(0, 100));
        }
        for (auto& client : slow) client->send(std::string(500, 's'));
        advance(1s);
    }
    for (auto& client : slow) EXPECT_EQ(client->readAvailable(), "") << "a slow body was refused or closed";
}

// Bodies that each hold part of the budget and each wait for more would wait for one another for ever. The one that
// would wait longest (the last in line that holds a share) is told to come back at once, as after a long wait, and
// its share goes to those before it; the first to come finishes. No clock moves: nothing waits for a time-out.
TEST_F(HTTPServerLimitsTest, BodiesWaitingForOneAnotherAreToldToComeBackYoungestFirstAndTheOldestFinishes) {
    startServerWithSmallBudget();
    const std::string head = "POST /body HTTP/1.1\r\nContent-Length: 900000\r\n\r\n";
    RawClient oldest(log.port(), "127.0.0.2");
    RawClient middle(log.port(), "127.0.0.3");
    RawClient youngest(log.port(), "127.0.0.4");
    // What each reads grows twice as much at a time: the first two hold 512 KiB of which 448 KiB are of the
    // budget; the third gets 64 KiB more, and the byte past 128 KiB makes it wait for another 128 KiB.
    oldest.send(head + std::string(300'000, 'o'));
    pump();
    middle.send(head + std::string(300'000, 'm'));
    pump();
    youngest.send(head + std::string(131'073, 'y'));
    pump();
    // The oldest reaches its 512 KiB and waits in line for the rest, ahead of the youngest: it asked first. The
    // middle one, doing the same, leaves the oldest no way in but a waiting body's giving up: the youngest, last in
    // line with a share, is told to come back, and then the middle one, which is the last now.
    oldest.send(std::string(524'289 - 300'000, 'o'));
    pump();
    middle.send(std::string(524'289 - 300'000, 'm'));
    const std::string busy = HTTPResponse::busy(30).serialized();
    EXPECT_EQ(youngest.readToEnd(2s), busy);
    EXPECT_EQ(middle.readToEnd(2s), busy);
    // Their shares let the oldest on.
    oldest.send(std::string(900'000 - 524'289, 'o'));
    EXPECT_TRUE(oldest.readToEnd(2s).ends_with("/body 900000"));
}

// The bodies of every length around their claims are read whole, with a declared length or in chunks: at the free
// bytes, one past them, at twice them, and beyond.
TEST_F(HTTPServerLimitsTest, BodiesAroundEachClaimAreReadWhole) {
    startServer();
    for (const std::size_t length : {65'536u, 65'537u, 131'072u, 131'073u, 262'144u, 600'000u}) {
        for (const bool chunked : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + (chunked ? " in chunks" : ""));
            const std::string body(length, 'c');
            std::string request = "POST /c HTTP/1.1\r\n";
            if (chunked) {
                char size[32];
                std::snprintf(size, sizeof size, "%zx", length - 1);
                request += "Transfer-Encoding: chunked\r\n\r\n" + std::string(size) + "\r\n" + body.substr(1) +
                           "\r\n1\r\nc\r\n0\r\n\r\n";
            } else {
                request += "Content-Length: " + std::to_string(length) + "\r\n\r\n" + body;
            }
            Upload upload(log.port(), "127.0.0.2", request);
            EXPECT_TRUE(upload.until([&](const Upload& u) {
                return u.answer.ends_with("/c " + std::to_string(length));
            })) << visibleBytes(upload.answer.substr(0, 100));
        }
    }
}

// A handler that has read its body may give it back before its end: the next body waiting for memory is read at
// once, while the handler still runs.
TEST_F(HTTPServerLimitsTest, ABodyGivenBackByItsHandlerLetsTheNextWaitingBodyInAtOnce) {
    startServerWithSmallBudget();
    Upload first(log.port(), "127.0.0.2", "/giveback", 600'000);
    ASSERT_TRUE(first.until([&](const Upload&) { return held.size() == 1; })) << "the first body was not read";
    Upload second(log.port(), "127.0.0.3", "/second", 600'000);
    advance(9s);
    second.push();
    EXPECT_EQ(second.answer, "") << "read while the first body is still held";
    advance(1s);
    EXPECT_TRUE(second.until([](const Upload& u) { return u.answer.ends_with("/second 600000"); }))
        << visibleBytes(second.answer.substr(0, 100));
    first.push();
    EXPECT_EQ(first.answer, "");
    advance(100s);
    EXPECT_TRUE(first.until([](const Upload& u) { return u.answer.ends_with("/giveback 600000"); }));
}

// A body is given back once, however often its handler says so, and from a copy of its request: what the next
// body holds stays counted, and a third waits until the second's handler ends. A give-back after the client has
// reset (its body is held by the handler all the same) frees its memory as well, once.
TEST_F(HTTPServerLimitsTest, ABodyIsGivenBackOnceAlsoAfterItsClientHasGone) {
    startServerWithSmallBudget();
    for (const bool resets : {false, true}) {
        SCOPED_TRACE(resets ? "the client reset" : "the client waits");
        held.clear();
        Upload first(log.port(), "127.0.0.2", "/giveback-twice", 600'000);
        ASSERT_TRUE(first.until([&](const Upload&) { return held.size() == 1; })) << "the first body was not read";
        if (resets) {
            first.client.reset();
            ASSERT_TRUE(pumpUntil([&] { return held[0].isCancelled(); }));
        }
        Upload second(log.port(), "127.0.0.3", "/hold", 600'000);
        advance(10s);
        ASSERT_TRUE(second.until([&](const Upload&) { return held.size() == 2; })) << "the second body was not read";
        Upload third(log.port(), "127.0.0.4", "/third", 600'000);
        for (int i = 0; i < 2; ++i) {
            third.push();
            EXPECT_EQ(third.answer, "") << "read while the second body holds the memory";
            advance(9s);
        }
        // It has waited long enough to be told to come back; the second is answered once its handler ends.
        advance(20s);
        EXPECT_TRUE(third.until([](const Upload& u) { return u.answer.starts_with("HTTP/1.1 503 "); }))
            << visibleBytes(third.answer.substr(0, 100));
        advance(100s);
        EXPECT_TRUE(second.until([](const Upload& u) { return u.answer.ends_with("/hold 600000"); }));
        if (!resets)
            EXPECT_TRUE(first.until([](const Upload& u) { return u.answer.ends_with("/giveback-twice 600000"); }));
    }
}

// A body at exactly the least rate keeps up: 5,000 bytes in each span of 10 s are enough.
TEST_F(HTTPServerLimitsTest, ABodyAtExactlyTheLeastRateKeepsUp) {
    startServer();
    RawClient exact(log.port());
    exact.send("POST /exact HTTP/1.1\r\nContent-Length: 40000\r\n\r\n");
    pump();
    for (int second = 0; second < 80; ++second) {
        ASSERT_FALSE(exact.closedByServer()) << "closed at " << second << " s";
        exact.send(std::string(500, 'e'));
        advance(1s);
    }
    EXPECT_TRUE(exact.readToEnd(2s).ends_with("/exact 40000"));
}

// The lines of the "server" logging category.
class ServerLog {
public:
    ServerLog() { previous_ = qInstallMessageHandler(&ServerLog::take); }
    ~ServerLog() { qInstallMessageHandler(previous_); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> taken;
        return taken;
    }

private:
    static void take(QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (context.category && std::string(context.category) == "server") lines().push_back(text.toStdString());
    }
    QtMessageHandler previous_ = nullptr;
};

// Out of descriptors, the listener pauses rather than stopping for good: the state stays listening, each spell
// is told once in the log, and it takes connections again as soon as one comes free: at once when one of its own
// connections closes, else when its short pause is over, which grows while a spell lasts and starts again from
// the shortest with the next.
TEST_F(HTTPServerLimitsTest, OutOfDescriptorsTheListenerPausesAndTakesConnectionsAgain) {
    QUILLOP_SKIP_UNDER_SANITIZERS_WITHOUT_DESCRIPTORS();
    startServer();
    ServerLog serverLog;
    ServerLog::lines().clear();
    auto reading = std::make_unique<RawClient>(log.port(), "127.0.0.2");
    reading->send("G");
    pump();
    {
        TakenDescriptors descriptors;
        descriptors.giveBack();
        RawClient waiting(log.port(), "127.0.0.3");
        waiting.send("GET /waiting HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(pumpUntil([] { return ServerLog::lines().size() == 1; }, 5s));
        // It tries again and again while none is free; the spell is told once.
        for (int i = 0; i < 20; ++i) advance(HTTPListener::firstPause);
        EXPECT_EQ(waiting.readAvailable(), "");
        // One of its connections closes: the waiting client is taken at once, on the same clock.
        reading.reset();
        EXPECT_TRUE(waiting.readToEnd(5s).ends_with("/waiting"));

        // A second spell, told again. Its pauses start again from the shortest (the first spell's had grown to the
        // longest): it ends when that is over and a descriptor is free.
        descriptors.takeAll();
        descriptors.giveBack();
        RawClient later(log.port(), "127.0.0.4");
        later.send("GET /later HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(pumpUntil([] { return ServerLog::lines().size() == 2; }, 5s));
        descriptors.giveBack();
        advance(HTTPListener::firstPause);
        EXPECT_TRUE(later.readToEnd(5s).ends_with("/later")) << "the pause of the first spell was kept";
    }
    EXPECT_EQ(ServerLog::lines().size(), 2u) << testing::PrintToString(ServerLog::lines());
    EXPECT_NE(ServerLog::lines().front().find("Too many open files"), std::string::npos) << ServerLog::lines().front();
    EXPECT_EQ(log.states(), (std::vector{HTTPServerState::starting(), HTTPServerState::listening(log.port())}));
}

// The bound of connections leaves the process its reserve of descriptors: under `ulimit -n 256` the server takes
// no more connections than leave 64 descriptors free, and a generous limit keeps the default bound.
TEST(HTTPServerOptionsTest, TheBoundOfConnectionsFitsTheDescriptorLimit) {
    struct Case {
        std::uint64_t limit;
        int bound;
    };
    for (const Case c : {Case{256, 192}, Case{576, 512}, Case{1'048'576, 512}, Case{64, 1}, Case{10, 1}})
        EXPECT_EQ(HTTPServerOptions::maxConnectionsWithin(c.limit, 64), c.bound) << c.limit;
}

} // namespace
