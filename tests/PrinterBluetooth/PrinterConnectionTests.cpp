// The link of a printer connection: creation, GATT set-up, the status poller and its failures.
#include "PrinterHarness.h"

#include "PrinterProtocol/HexBytes.h"
#include "PrinterProtocol/MXW01Command.h"

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;
using State = PrinterConnection::State;

namespace {

// The log line for a command that went out. Tests match it to check the order of commands or to
// count them.
std::string sent(const MXW01Command& command) {
    return "→ " + hexBytes(command.packet().bytes());
}

// A Bluetooth printer starts without a link and has no status yet, while a virtual one is ready
// from the start with nothing attached.
TEST(PrinterConnection, StartsSearchingOrReady) {
    PrinterHarness bluetooth(KeptPrinters::Kind::bluetooth, 70, true);
    EXPECT_EQ(bluetooth.connection->state(), State::searching);
    EXPECT_EQ(bluetooth.connection->status(), std::nullopt);
    EXPECT_EQ(bluetooth.connection->intensity(), 70);
    EXPECT_TRUE(bluetooth.connection->lighterWhenHot());
    EXPECT_FALSE(bluetooth.connection->isVirtual());

    PrinterHarness screen(KeptPrinters::Kind::virtual_);
    EXPECT_EQ(screen.connection->state(), State::ready);
    EXPECT_TRUE(screen.connection->isVirtual());
}

TEST(PrinterConnection, SetsUpTheLinkThenAsksForVersionAndStatus) {
    PrinterHarness h;
    int readyCalls = 0;
    std::vector<State> states;
    h.connection->onReady = [&](PrinterConnection&) { ++readyCalls; };
    // Connected before link(), since both changes happen during it. Only changes are recorded, so
    // the initial searching state is not in the list.
    QObject::connect(h.connection.get(), &PrinterConnection::stateChanged,
                     [&] { states.push_back(h.connection->state()); });
    h.link();

    EXPECT_EQ(states, (std::vector<State>{State::connecting, State::ready}));
    EXPECT_EQ(readyCalls, 1);
    // Stops the test on a short log, because begin() + 5 below would otherwise run past its end.
    ASSERT_GE(h.log.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(h.log.begin(), h.log.begin() + 5),
              (std::vector<std::string>{"Connected", "Max write without response: 182 bytes", "Ready",
                                        sent(MXW01Command::getVersion()), sent(MXW01Command::getStatus())}));
    EXPECT_TRUE(h.fake->isSubscribed());
    // The version without its zero padding; the advertised name as the model.
    EXPECT_EQ(h.connection->version(), "1.9.3.1.1");
    EXPECT_EQ(h.connection->model(), "MXW01");
    ASSERT_TRUE(h.connection->status().has_value());
    EXPECT_EQ(h.connection->status()->temperature, 30);
    EXPECT_EQ(h.connection->status()->battery, 80);
    ASSERT_TRUE(h.connection->statusDate().has_value());
    // The status is dated by the virtual clock, and its reply came less than 100 ms before this
    // point.
    EXPECT_LT(h.clock.date() - *h.connection->statusDate(), 100ms);
}

// Each case alters the fake printer before the link comes up, then expects one telling log line
// and either one onLost call or none. A failed set-up leaves the state at connecting; the
// connection does not go back to searching by itself.
TEST(PrinterConnection, LinkSetUpFailures) {
    struct Case {
        const char* name;
        std::function<void(FakeMXW01Printer&)> arrange;
        const char* line;
        bool lost;
    };
    const GattUUID deviceInfo = GattUUID::short16(0x180A);
    const Case cases[] = {
        {"no AE30",
         [&](FakeMXW01Printer& f) {
             f.layout = {{deviceInfo, {}}};
         },
         "The printer has no AE30 service.", true},
        {"no AE30, with an error",
         [&](FakeMXW01Printer& f) {
             // With an error, its text follows the message after a colon; the case above has no
             // error and the message ends in a full stop.
             f.layout = {};
             f.servicesError = PeripheralError{"Discovery failed"};
         },
         "The printer has no AE30 service: Discovery failed", true},
        {"AE30 listed second",
         [&](FakeMXW01Printer& f) {
             // The service listed first also holds a characteristic with the commands UUID, so
             // set-up succeeds only if the connection picks the service by its UUID and not by its
             // position.
             f.listsAllServices = true;
             f.layout.insert(f.layout.begin(), {deviceInfo, {MXW01Gatt::commands}});
         },
         "Ready", false},
        {"AE02 missing",
         [&](FakeMXW01Printer& f) {
             f.layout = {{MXW01Gatt::service, {MXW01Gatt::commands, MXW01Gatt::rows}}};
         },
         "AE30 is missing AE01, AE02 or AE03.", true},
        {"subscription refused", [&](FakeMXW01Printer& f) { f.notifyError = PeripheralError{"Not permitted"}; },
         "Couldn't subscribe to AE02: Not permitted", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterHarness h;
        c.arrange(*h.fake);
        int lost = 0;
        h.connection->onLost = [&](PrinterConnection&) { ++lost; };
        // The set-up steps are made one by one here so that the printer can be attached without a
        // name.
        h.fake->connect();
        h.connection->attach(h.fake, std::nullopt);
        h.connection->connected();
        h.runFor(1s);
        EXPECT_TRUE(h.logged(c.line));
        EXPECT_EQ(lost, c.lost ? 1 : 0);
        EXPECT_EQ(h.connection->state(), c.lost ? State::connecting : State::ready);
        if (c.lost) {
            // Nothing usable was kept: commands go nowhere.
            h.connection->requestStatus();
            EXPECT_TRUE(h.fake->writes().empty());
        }
    }
}

// connected() is never called, so the link is attached but not set up. Commands given in that
// state are dropped without a write or a log line, not queued.
TEST(PrinterConnection, SendsNothingUntilReady) {
    PrinterHarness h;
    h.fake->connect();
    h.connection->attach(h.fake, "MXW01");
    h.connection->feedPaper(30);
    h.connection->requestStatus();
    EXPECT_TRUE(h.fake->writes().empty());
    EXPECT_TRUE(h.log.empty());
}

TEST(PrinterConnection, AttachKeepsTheModelWithoutAName) {
    PrinterHarness h;
    h.connection->attach(h.fake, "MXW-W5");
    h.connection->attach(h.fake, std::nullopt);
    EXPECT_EQ(h.connection->model(), "MXW-W5");
    h.connection->attach(h.fake, "MXW01");
    EXPECT_EQ(h.connection->model(), "MXW01");
}

// Becoming ready sends the version and status requests, so handling a repeated report as a new one
// would show up as extra writes and a second onReady call.
TEST(PrinterConnection, SecondSubscriptionReportWhileReadyChangesNothing) {
    PrinterHarness h;
    h.link();
    const std::size_t writes = h.fake->writes().size();
    int readyCalls = 0;
    h.connection->onReady = [&](PrinterConnection&) { ++readyCalls; };
    const GattCharacteristic ae02{MXW01Gatt::notifications, "/ae02"};
    static_cast<PeripheralDelegate&>(*h.connection).peripheralDidUpdateNotificationState(*h.fake, ae02, std::nullopt);
    // One second is enough for a wrong reaction to show, yet well short of the minute after which
    // the poller would add a write of its own.
    h.runFor(1s);
    EXPECT_EQ(readyCalls, 0);
    EXPECT_EQ(h.fake->writes().size(), writes);
}

TEST(PrinterConnection, PollsTheStatusEveryMinuteButNotWhilePrinting) {
    PrinterHarness h;
    h.link();
    // Counts over the whole log, so the numbers below are running totals: one from link set-up,
    // one from the first minute, one from the print.
    auto statusRequests = [&] { return h.linesStartingWith(sent(MXW01Command::getStatus())).size(); };
    EXPECT_EQ(statusRequests(), 1u);
    h.runFor(60s);
    EXPECT_EQ(statusRequests(), 2u);

    // A print that the printer never reports finished holds the printer for well over a minute: the poller
    // stays quiet, and only the print's own status request goes out.
    h.fake->behaviour.reportsPrintEnd = false;
    EXPECT_EQ(h.print(patternJob(2000))->kind(), PrintFailure::Kind::noCompletion);
    EXPECT_EQ(statusRequests(), 3u);

    // After a detach the poller is gone.
    h.connection->detach();
    h.fake->disconnect();
    // Long enough for three more polls if the poller had outlived the detach.
    h.runFor(180s);
    EXPECT_EQ(statusRequests(), 3u);
    EXPECT_EQ(h.connection->state(), State::searching);
}

// The status arrives during link(), so it is about 4 s old at the first call, which is under the 5
// s limit and sends nothing. Two seconds later it is about 6 s old and a new request goes out.
TEST(PrinterConnection, RefreshStatusOnlyWhenTheStatusIsStale) {
    PrinterHarness h;
    h.link();
    auto statusRequests = [&] { return h.linesStartingWith(sent(MXW01Command::getStatus())).size(); };
    h.runFor(4s);
    h.connection->refreshStatus(5s);
    EXPECT_EQ(statusRequests(), 1u);
    h.runFor(2s);
    h.connection->refreshStatus(5s);
    EXPECT_EQ(statusRequests(), 2u);
}

// When the printer doesn't answer, the last known temperature still counts for about two minutes:
// at 119 s it is returned, at 121 s there is none.
TEST(PrinterConnection, FreshTemperatureFallsBackToARecentStatus) {
    struct Case {
        Duration ageAtTheFallback;
        std::optional<int> temperature;
    };
    for (const Case& c : {Case{119s, 30}, Case{121s, std::nullopt}}) {
        PrinterHarness h;
        h.link();
        // Turned off only after link(), so that one answered status exists to fall back on. The
        // minute polls that follow get no reply either, and the status keeps its date.
        h.fake->behaviour.answersStatus = false;
        // The status has already aged a little when link() returns. That part and the one-second
        // reply wait are subtracted from the run below: for 119 s the clock runs 118 s less the
        // age, and the wait brings the status to 119 s just as the fallback is decided.
        const Duration age = h.clock.date() - *h.connection->statusDate();
        // The request itself waits one second for the reply that does not come.
        h.runFor(c.ageAtTheFallback - age - 1s);
        EXPECT_EQ(runVirtual(h.clock, h.connection->freshTemperature()), c.temperature);
    }
}

} // namespace
