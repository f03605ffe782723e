// The API's prints in their addresses' shares of the server, on virtual time (the server and the printer run on
// the test thread with a VirtualClock, the rendering on the work pool): prints that wait for the printer take turns
// by address and count in the address's share of waiting work, and a flood of waiting prints that fills the table
// of connections makes room for another client.
#include "HTTPTestPrinting.h"
#include "PrintServer/HTTPServer.h"
#include "PrintServer/LongWork.h"
#include "PrintServer/PrintAPI.h"
#include "PrintServer/PrintTurns.h"
#include "Runtime/VirtualClock.h"
#include "ServerTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

// A printer that takes 10 s of the test's clock for each print, noting the titles as the prints begin.
class TenSecondPrinter final : public PrintBackend {
public:
    explicit TenSecondPrinter(VirtualClock& clock) : clock_(clock) {}
    QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string>) override { co_return PrinterReport{}; }
    std::shared_ptr<const PrinterReport> currentReport() override { return std::make_shared<const PrinterReport>(); }
    QCoro::Task<PrintOutcome> print(PrintJob job) override {
        titles.push_back(job.title);
        co_await clock_.sleep(10s);
        co_return PrintOutcome::printed;
    }
    QCoro::Task<Tone> tone() override { co_return Tone::standard(); }

    std::vector<std::string> titles;

private:
    VirtualClock& clock_;
};

std::string apiBusyAnswer() {
    HTTPResponse busy = HTTPResponse::busy(LongWork::retryAfterSeconds);
    busy.headers["Access-Control-Allow-Origin"] = "*";
    return busy.serialized();
}

class PrintAPIShareTest : public ::testing::Test {
protected:
    void startServer(int maxConnections = HTTPServerOptions::defaultMaxConnections) {
        HTTPServerOptions options;
        options.clock = &clock;
        options.ownThreads = false;
        options.maxConnections = maxConnections;
        const PrintAPI api{printer};
        server = std::make_unique<HTTPServer>(
            0, log.callback(), [api](HTTPRequest request) { return api.handle(std::move(request)); }, options);
        server->start();
        pump();
        ASSERT_NE(log.port(), 0);
    }
    void TearDown() override {
        clients.clear();
        server.reset();
        for (int round = 0; round < 20; ++round) {
            pump();
            clock.advance(1min);
            pump();
        }
    }

    // A markdown print titled `title` from `from`, on a connection of its own whose answer is read later.
    RawClient& print(const char* from, const std::string& title) {
        const std::string body = "# " + title;
        clients.push_back(std::make_unique<RawClient>(log.port(), from));
        clients.back()->send("POST /api/print/markdown?title=" + title +
                             " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        pump();
        return *clients.back();
    }

    VirtualClock clock;
    StateLog log;
    std::shared_ptr<TenSecondPrinter> printer = std::make_shared<TenSecondPrinter>(clock);
    std::unique_ptr<HTTPServer> server;
    std::vector<std::unique_ptr<RawClient>> clients;
};

// Prints wait for the printer one at a time, the addresses taking turns by the prints each has had: another
// address's print goes next after the flood's that is at the printer. Those that wait count in their address's share of
// waiting work, as rendering does: one more is told to come back, and is never printed.
TEST_F(PrintAPIShareTest, PrintsWaitingForThePrinterTakeTurnsAndCountInTheirAddresssShare) {
    startServer();
    print("127.0.0.2", "a0");
    ASSERT_TRUE(pumpUntil([&] { return printer->titles.size() == 1; }));
    for (int i = 1; i <= LongWork::maxWaitingPerAddress; ++i) print("127.0.0.2", "a" + std::to_string(i));
    ASSERT_TRUE(pumpUntil([] { return PrintTurns::shared().waiting("127.0.0.2") == LongWork::maxWaitingPerAddress; }));
    EXPECT_EQ(LongWork::shared().waiting("127.0.0.2"), LongWork::maxWaitingPerAddress);
    EXPECT_EQ(print("127.0.0.2", "refused").readToEnd(), apiBusyAnswer());
    RawClient& other = print("127.0.0.3", "b0");
    ASSERT_TRUE(pumpUntil([] { return PrintTurns::shared().waiting("127.0.0.3") == 1; }));

    const std::size_t all = std::size_t(LongWork::maxWaitingPerAddress) + 2;
    while (printer->titles.size() < all) {
        const std::size_t before = printer->titles.size();
        clock.advance(10s);
        ASSERT_TRUE(pumpUntil([&] { return printer->titles.size() > before; })) << before;
    }
    EXPECT_EQ(printer->titles[0], "a0");
    EXPECT_EQ(printer->titles[1], "b0");
    clock.advance(10s);
    EXPECT_TRUE(other.readToEnd().starts_with("HTTP/1.1 200 OK\r\n"));
    for (auto& client : clients)
        if (client.get() != &other && client.get() != clients[std::size_t(LongWork::maxWaitingPerAddress) + 1].get())
            EXPECT_TRUE(client->readToEnd().starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(std::count(printer->titles.begin(), printer->titles.end(), "refused"), 0);
    EXPECT_EQ(LongWork::shared().waiting("127.0.0.2"), 0);
}

// Prints that wait for the rendering fill the table of connections from three addresses (each address may hold
// fewer the more addresses there are). Another client's status is answered all the same: the newest waiting print
// of the address that holds the most is told to come back, and is never printed; the others print.
TEST_F(PrintAPIShareTest, WaitingPrintsThatFillTheTableMakeRoomForAnotherClient) {
    startServer(12);
    LongWorkHold hold;
    ASSERT_TRUE(hold.waitUntilHolding());
    const std::vector<std::pair<const char*, int>> floods = {{"127.0.5.1", 6}, {"127.0.5.2", 4}, {"127.0.5.3", 2}};
    for (const auto& [from, count] : floods)
        for (int i = 0; i < count; ++i) print(from, std::string("p") + from[8] + "-" + std::to_string(i));
    ASSERT_TRUE(pumpUntil([] { return LongWork::shared().waiting("127.0.5.3") == 2; }));
    EXPECT_EQ(LongWork::shared().waiting("127.0.5.1"), 6);

    RawClient status(log.port(), "127.0.5.9");
    status.send("GET /api/status HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(status.readToEnd().starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(clients[5]->readToEnd(), apiBusyAnswer());
    EXPECT_EQ(LongWork::shared().waiting("127.0.5.1"), 5);

    hold.release();
    // All rendered: one at the printer, the others waiting for it.
    ASSERT_TRUE(pumpUntil([] {
        int waiting = 0;
        for (const char* from : {"127.0.5.1", "127.0.5.2", "127.0.5.3"}) waiting += PrintTurns::shared().waiting(from);
        return waiting == 10;
    }));
    while (printer->titles.size() < 11) {
        const std::size_t before = printer->titles.size();
        clock.advance(10s);
        ASSERT_TRUE(pumpUntil([&] { return printer->titles.size() > before; })) << before;
    }
    EXPECT_EQ(std::count(printer->titles.begin(), printer->titles.end(), "p1-5"), 0);
    clock.advance(10s);
    for (std::size_t i = 0; i < clients.size(); ++i)
        if (i != 5) EXPECT_TRUE(clients[i]->readToEnd().starts_with("HTTP/1.1 200 OK\r\n")) << i;
}

} // namespace
