// The server's guards against clients that make no progress or come in numbers, on virtual time: the server
// runs on the test thread with a VirtualClock, the clients are plain sockets on loopback.
#include "HTTPTestPrinting.h"
#include "PrintServer/HTTPServer.h"
#include "Runtime/VirtualClock.h"
#include "ServerTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

// The path, and the body's size when there is one; the client's address on "/peer".
QCoro::Task<HTTPResponse> answerPath(HTTPRequest request) {
    if (request.path == "/peer") co_return HTTPResponse::text(request.peer);
    co_return HTTPResponse::text(request.path +
                                 (request.body.empty() ? "" : " " + std::to_string(request.body.size())));
}

class HTTPServerLimitsTest : public ::testing::Test {
protected:
    void startServer(int maxReading = 32, std::size_t memoryBudget = HTTPServerOptions().memoryBudget) {
        HTTPServerOptions options;
        options.clock = &clock;
        options.ownThreads = false;
        options.maxReadingConnections = maxReading;
        options.memoryBudget = memoryBudget;
        server = std::make_unique<HTTPServer>(0, log.callback(), answerPath, options);
        server->start();
        pump();
        ASSERT_NE(log.port(), 0);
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

    // The seconds a normal request from its own address waits beside 32 clients that send one byte of their
    // request line every 20 s and come straight back whenever they are closed, as an attacker's would; -1 when
    // it is not answered within 300 s.
    int waitBesideSlowClients(bool manyAddresses) {
        startServer();
        std::vector<std::string> addresses;
        for (int i = 0; i < 32; ++i)
            addresses.push_back(manyAddresses ? "127.0.0." + std::to_string(10 + i) : std::string("127.0.0.1"));
        std::vector<std::unique_ptr<RawClient>> slow;
        for (const auto& address : addresses) slow.push_back(std::make_unique<RawClient>(log.port(), address.c_str()));
        const std::string requestLine = "GET /slow HTTP/1.1\r\n";
        std::vector<std::size_t> sent(slow.size(), 0);
        auto trickle = [&](int second) {
            for (std::size_t i = 0; i < slow.size(); ++i) {
                if (slow[i]->closedByServer()) {
                    slow[i] = std::make_unique<RawClient>(log.port(), addresses[i].c_str());
                    sent[i] = 0;
                }
                if (second % 20 == 0) slow[i]->trySend(requestLine.substr(sent[i]++ % requestLine.size(), 1));
            }
        };
        trickle(0);
        advance(1s);
        RawClient normal(log.port(), "127.0.0.2");
        normal.send("GET /normal HTTP/1.1\r\n\r\n");
        for (int waited = 0; waited <= 300; ++waited) {
            pump();
            const std::string answer = normal.readAvailable();
            if (!answer.empty()) {
                EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << visibleBytes(answer);
                return waited;
            }
            trickle(waited + 2);
            advance(1s);
        }
        return -1;
    }

    VirtualClock clock;
    StateLog log;
    std::unique_ptr<HTTPServer> server;
};

TEST_F(HTTPServerLimitsTest, IncompleteRequestWithoutProgressIsClosedUnansweredAfter60s) {
    startServer();
    RawClient client(log.port());
    client.send("GET /idle HTTP/1.1\r\n");
    advance(59s);
    EXPECT_FALSE(client.closedByServer());
    advance(1s);
    EXPECT_TRUE(client.closedByServer());
    EXPECT_EQ(client.readAvailable(), "");
}

// A client may not hold a reading slot by trickling: the header block must be whole 60 s after reading began,
// however often a byte comes.
TEST_F(HTTPServerLimitsTest, TheHeaderBlockMustArriveWithin60sHoweverItTrickles) {
    startServer();
    RawClient client(log.port());
    const std::string head = "GET /slow HTTP/1.1\r\n";
    for (int second = 0; second < 60; second += 20) {
        client.send(head.substr(std::size_t(second / 20), 1));
        advance(20s);
        EXPECT_EQ(client.closedByServer(), second + 20 >= 60) << "after " << second + 20 << " s";
    }
    EXPECT_EQ(client.readAvailable(), "");

    // In time, however it is split, it is answered.
    RawClient quick(log.port());
    for (char c : std::string("GET /quick HTTP/1.1\r\n\r\n")) {
        quick.send(std::string(1, c));
        advance(2s);
    }
    EXPECT_TRUE(quick.readToEnd(2s).ends_with("\r\n\r\n/quick"));
}

// After its header block, each minute must bring 60 KiB of a body: slow sending holds no memory for long, and
// bytes sent early buy no time later.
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
        // 100 bytes a second, nothing after the first burst, and 2,000 bytes a second.
        if (!slow.closedByServer()) slow.trySend(std::string(100, 's'));
        steady.send(std::string(2000, 'x'));
        advance(1s);
        if (!slowClosed && slow.closedByServer()) slowClosed = second;
        if (!earlyClosed && early.closedByServer()) earlyClosed = second;
    }
    EXPECT_GE(slowClosed, 60);
    EXPECT_LE(slowClosed, 61);
    EXPECT_GE(earlyClosed, 60);
    EXPECT_LE(earlyClosed, 61);
    EXPECT_EQ(slow.readAvailable(), "");
    EXPECT_EQ(early.readAvailable(), "");
    EXPECT_TRUE(steady.readToEnd(2s).ends_with("/up 300000"));
}

// 32 clients that each send a byte every 20 s hold no more than their share: a normal request beside them is
// answered at once when they share one address, and within 60 s when they come from 32.
TEST_F(HTTPServerLimitsTest, SlowClientsFromOneAddressDoNotStopOtherRequests) {
    EXPECT_EQ(waitBesideSlowClients(false), 0);
}

TEST_F(HTTPServerLimitsTest, SlowClientsFromManyAddressesDoNotStopOtherRequests) {
    const int waited = waitBesideSlowClients(true);
    EXPECT_GE(waited, 0) << "never answered";
    EXPECT_LE(waited, 60);
}

// One address reads on at most a quarter of the slots; as many more of its connections as there are slots wait
// for one, and more than that are turned away at once.
TEST_F(HTTPServerLimitsTest, OneAddressReadsOnAQuarterOfTheSlots) {
    startServer(8);
    std::vector<std::unique_ptr<RawClient>> mine;
    for (int i = 0; i < 10; ++i) mine.push_back(std::make_unique<RawClient>(log.port(), "127.0.0.5"));
    mine[0]->send("GET /a HTTP/1.1\r\n");
    mine[1]->send("GET /b HTTP/1.1\r\n");
    mine[2]->send("GET /c HTTP/1.1\r\n\r\n");
    pump();
    EXPECT_EQ(mine[2]->readAvailable(), "") << "read beyond the address's two slots";
    RawClient turnedAway(log.port(), "127.0.0.5");
    pump();
    EXPECT_TRUE(turnedAway.closedByServer());
    EXPECT_FALSE(mine[9]->closedByServer());

    RawClient other(log.port(), "127.0.0.6");
    other.send("GET /peer HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(other.readToEnd(2s).ends_with("\r\n\r\n127.0.0.6")) << "requests carry their client's address";

    mine[0]->send("\r\n");
    EXPECT_TRUE(mine[0]->readToEnd(2s).ends_with("/a"));
    EXPECT_TRUE(mine[2]->readToEnd(2s).ends_with("/c"));
}

// The bodies in flight share one memory budget: a body that does not fit waits, unread, until an earlier one
// gives its memory back, and the time it waits is not held against it. Small requests never wait for it.
TEST_F(HTTPServerLimitsTest, BodiesWaitForMemoryUnread) {
    startServer(32, 1'000'000);
    RawClient first(log.port(), "127.0.0.2");
    RawClient second(log.port(), "127.0.0.3");
    const std::string head = "POST /body HTTP/1.1\r\nContent-Length: 600000\r\n\r\n";
    first.send(head + std::string(300'000, 'a'));
    pump();
    second.send(head);
    second.trySend(std::string(600'000, 'b'));
    advance(30s);
    EXPECT_EQ(second.readAvailable(), "") << "read although the first body holds the memory";
    EXPECT_FALSE(second.closedByServer());

    RawClient small(log.port(), "127.0.0.4");
    small.send("POST /small HTTP/1.1\r\nContent-Length: 50000\r\n\r\n" + std::string(50'000, 's'));
    EXPECT_TRUE(small.readToEnd(2s).ends_with("/small 50000"));
    RawClient status(log.port(), "127.0.0.5");
    status.send("GET /status HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(status.readToEnd(2s).ends_with("/status"));

    // The first stalls and is closed; only then is the second read, 60 s after it came.
    advance(30s);
    EXPECT_TRUE(first.closedByServer());
    const std::string answer = second.readToEnd(5s);
    EXPECT_TRUE(answer.ends_with("/body 600000")) << visibleBytes(answer.substr(0, 200));
}

TEST_F(HTTPServerLimitsTest, ConnectionsBeyondTheCapWaitUntilAReaderFinishes) {
    startServer(2);
    // Each from an address of its own, so that the share of one address does not come into it.
    RawClient first(log.port(), "127.0.0.2");
    RawClient second(log.port(), "127.0.0.3");
    first.send("GET /first HTTP/1.1\r\n");
    second.send("GET /second HTTP/1.1\r\n");
    pump();
    RawClient third(log.port(), "127.0.0.4");
    third.send("GET /third HTTP/1.1\r\n\r\n");
    pump();
    EXPECT_EQ(third.readAvailable(), "") << "read while two others were reading";

    first.send("\r\n");
    pump();
    EXPECT_TRUE(first.readToEnd(2s).ends_with("/first"));
    EXPECT_TRUE(third.readToEnd(2s).ends_with("/third"));
    EXPECT_FALSE(second.closedByServer());

    // The waiting time in the backlog does not count against a connection: it starts when reading starts.
    advance(60s);
    EXPECT_TRUE(second.closedByServer());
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

} // namespace
