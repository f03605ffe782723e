// How the server shares its table of connections between client addresses, on virtual time: the server runs on
// the test thread with a VirtualClock, the clients are plain sockets from loopback addresses of their own.
#include "HTTPTestPrinting.h"
#include "PrintServer/HTTPServer.h"
#include "Runtime/VirtualClock.h"
#include "ServerTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

const std::string waitEndedAnswer = HTTPResponse::busy(7).serialized();

// "/work" is at work for 100 s of the test's clock from the start; "/wait" waits for its turn for 100 s, then
// works; both keep the request's word of whether its client is still there in `held`. Any other path is answered
// with the client's address.
QCoro::Task<HTTPResponse> answerWorkOrWait(VirtualClock* clock, std::vector<Cancellation>* held, HTTPRequest request) {
    if (request.path != "/work" && request.path != "/wait") co_return HTTPResponse::text(request.peer);
    held->push_back(request.clientGone);
    if (request.path == "/wait") request.waitsForTurn(waitEndedAnswer);
    co_await clock->sleep(std::chrono::seconds(100));
    if (!request.takesTurn()) co_return HTTPResponse::text("never answered");
    co_return HTTPResponse::text(request.path);
}

class HTTPServerShareTest : public ::testing::Test {
protected:
    void startServer(int maxConnections) {
        HTTPServerOptions options;
        options.clock = &clock;
        options.ownThreads = false;
        options.maxConnections = maxConnections;
        server = std::make_unique<HTTPServer>(
            0, log.callback(),
            [this](HTTPRequest request) { return answerWorkOrWait(&clock, &held, std::move(request)); }, options);
        server->start();
        pump();
        ASSERT_NE(log.port(), 0);
    }

    void TearDown() override {
        clients.clear();
        server.reset();
        for (int round = 0; round < 10; ++round) {
            pump();
            clock.advance(std::chrono::minutes(2));
            pump();
        }
    }

    // A new connection from `from` that sends `bytes`, taken and read before the next.
    RawClient& open(const std::string& from, const std::string& bytes) {
        clients[from].push_back(std::make_unique<RawClient>(log.port(), from.c_str()));
        clients[from].back()->send(bytes);
        pump();
        return *clients[from].back();
    }
    // The connections of `from` that the server still holds.
    int heldBy(const std::string& from) {
        int count = 0;
        for (auto& client : clients[from]) count += client->closedByServer() ? 0 : 1;
        return count;
    }

    VirtualClock clock;
    StateLog log;
    std::unique_ptr<HTTPServer> server;
    std::vector<Cancellation> held;
    std::map<std::string, std::vector<std::unique_ptr<RawClient>>> clients;
};

// However few the addresses, they never hold the whole table: each may hold what leaves room for one more address
// as large (the table over one more than their number), and a new connection beyond it ends one of its own. Once
// the table is full, an address below its fair share takes the room from the address that holds the most.
TEST_F(HTTPServerShareTest, TheBoundOfAnAddressFollowsHowManyAddressesThereAre) {
    startServer(12);
    struct Step {
        std::string from;
        std::map<std::string, int> held;
    };
    const std::vector<Step> steps = {
        {"127.0.2.1", {{"127.0.2.1", 6}}},
        {"127.0.2.2", {{"127.0.2.1", 6}, {"127.0.2.2", 4}}},
        // The third fills the table at its second connection; its third takes the room from the first.
        {"127.0.2.3", {{"127.0.2.1", 5}, {"127.0.2.2", 4}, {"127.0.2.3", 3}}},
    };
    for (const Step& step : steps) {
        // Readers that have sent a byte of their request: ten each, every one of them could go.
        for (int i = 0; i < 10; ++i) open(step.from, "G");
        for (const auto& [from, count] : step.held)
            EXPECT_TRUE(pumpUntil([&, from = from, count = count] { return heldBy(from) == count; }, 5s))
                << step.from << ": " << from << " holds " << heldBy(from) << ", not " << count;
    }
    // A fourth: its first two take from the two that hold the most.
    for (int i = 0; i < 10; ++i) open("127.0.2.4", "G");
    EXPECT_TRUE(pumpUntil([&] { return heldBy("127.0.2.4") == 2; }, 5s));
    EXPECT_EQ(heldBy("127.0.2.1") + heldBy("127.0.2.2"), 7);
    EXPECT_EQ(heldBy("127.0.2.3"), 3);
}

// At a full table an address below its share makes room from the address that holds the most: first what it can
// lose without a word (an answered connection held open, a reader, a slow taker of its answer), then its newest
// request whose handler waits for its turn, which is answered that the server is busy and told that its client is
// gone. A request whose work has started is never ended.
TEST_F(HTTPServerShareTest, AFullTableEndsTheNewestWaitingRequestsOfTheAddressThatHoldsTheMost) {
    startServer(8);
    RawClient& working = open("127.0.3.1", "GET /work HTTP/1.1\r\n\r\n");
    std::vector<RawClient*> waiting;
    // The waiting clients end their side after their requests, as some clients do: they still wait for answers.
    for (int i = 0; i < 3; ++i) {
        waiting.push_back(&open("127.0.3.1", "GET /wait HTTP/1.1\r\n\r\n"));
        waiting.back()->shutdownWrite();
    }
    for (const char* from : {"127.0.3.2", "127.0.3.3"})
        for (int i = 0; i < 2; ++i) open(from, "GET /work HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(pumpUntil([&] { return held.size() == 8; }));

    // Each newcomer is answered; the first address loses its waiting requests, newest first, one each.
    for (int i = 0; i < 3; ++i) {
        const std::string from = "127.0.4." + std::to_string(i + 1);
        EXPECT_TRUE(open(from, "GET /peer HTTP/1.1\r\n\r\n").readToEnd(2s).ends_with(from)) << from;
        RawClient& ended = *waiting[std::size_t(2 - i)];
        EXPECT_EQ(ended.readToEnd(2s), waitEndedAnswer) << i;
        EXPECT_TRUE(held[std::size_t(3 - i)].isCancelled()) << i;
    }
    // Now every address holds two at most, and nothing of theirs but answered connections can go: the one held
    // open longest goes first.
    EXPECT_TRUE(open("127.0.4.9", "GET /peer HTTP/1.1\r\n\r\n").readToEnd(2s).ends_with("127.0.4.9"));
    EXPECT_TRUE(pumpUntil([&] { return clients["127.0.4.1"][0]->closedByServer(); }, 5s));
    EXPECT_FALSE(working.closedByServer());

    // The requests at work are all answered.
    clock.advance(100s);
    pump();
    EXPECT_TRUE(working.readToEnd(2s).ends_with("/work"));
    for (const char* from : {"127.0.3.2", "127.0.3.3"})
        for (auto& client : clients[from]) EXPECT_TRUE(client->readToEnd(2s).ends_with("/work")) << from;
    EXPECT_FALSE(held[0].isCancelled());
}

} // namespace
