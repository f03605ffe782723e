// The server's guards against clients that make no progress or come in numbers, on virtual time: the server
// runs on the test thread with a VirtualClock, the clients are plain sockets on loopback.
#include "HTTPTestPrinting.h"
#include "PrintServer/HTTPServer.h"
#include "Runtime/VirtualClock.h"
#include "ServerTesting.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

QCoro::Task<HTTPResponse> answerPath(HTTPRequest request) {
    co_return HTTPResponse::text(request.path);
}

class HTTPServerLimitsTest : public ::testing::Test {
protected:
    void startServer(int maxReading = 32) {
        HTTPServerOptions options;
        options.clock = &clock;
        options.ownThreads = false;
        options.maxReadingConnections = maxReading;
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

TEST_F(HTTPServerLimitsTest, EveryByteStartsTheIdleTimeAgain) {
    startServer();
    RawClient client(log.port());
    client.send("GET /slow HTTP/1.1\r\n");
    advance(50s);
    client.send("Host: x\r\n");
    advance(50s);
    EXPECT_FALSE(client.closedByServer());
    client.send("\r\n");
    pump();
    const std::string answer = client.readToEnd(2s);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK\r\n")) << visibleBytes(answer);
    EXPECT_TRUE(answer.ends_with("\r\n\r\n/slow"));
}

TEST_F(HTTPServerLimitsTest, ConnectionsBeyondTheCapWaitUntilAReaderFinishes) {
    startServer(2);
    RawClient first(log.port());
    RawClient second(log.port());
    first.send("GET /first HTTP/1.1\r\n");
    second.send("GET /second HTTP/1.1\r\n");
    pump();
    RawClient third(log.port());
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
