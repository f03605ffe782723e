// The printer manager on a fake central and a virtual clock: adding, scanning, connect time-outs, retries,
// the ten-printer limit and the computer's Bluetooth going off and on.

#include "ManagerHarness.h"

#include "PrinterProtocol/PrinterName.h"

#include <gtest/gtest.h>

namespace quillop::test {
namespace {

using namespace std::chrono_literals;
using State = PrinterConnection::State;

// Built from PrinterName::description() instead of being spelled out, so the expected line follows
// the protocol code if the description of accepted names is reworded.
const std::string lookingFor = "Looking for " + PrinterName::description();

// Traces one choice from first advertisement to kept printer. The weak printer is heard 100 ms
// after the start and opens the window, the strong one is heard at 200 ms, and at 3100 ms the
// window closes and -50 beats -70. Only then does a connection appear in trying(), and only a
// successful connect turns it into a kept printer.
TEST(PrinterDiscovery, AddingTakesTheStrongestPrinterHeardWithinThreeSeconds) {
    ManagerHarness h;
    auto& weak = h.central->add("MXW01", -70);
    auto& strong = h.central->add("MXW-W5", -50);
    // Heard after the weak printer but well inside the window, so the choice has to rest on signal
    // strength and not on order of arrival.
    strong.heardAfter = 200ms;
    // At -30 this is the strongest signal of the three, so strength alone must not decide: a
    // device whose name doesn't match is out of the running.
    auto& other = h.central->add("Headphones", -30);
    const QUuid weakID = weak.printer->identifier();
    const QUuid strongID = strong.printer->identifier();
    h.create();
    EXPECT_TRUE(h.manager->isAdding()) << "nothing is kept, so the manager looks for a printer from the start";
    EXPECT_FALSE(h.settings->contains("keptPrinters")) << "creation writes nothing";

    h.start();
    EXPECT_EQ(h.lines(), std::vector<std::string>{lookingFor});
    EXPECT_EQ(h.manager->headline(), "Looking for a printer…");
    // 100 ms until the first printer is heard plus the 3 s window make 3100 ms. Stopping one
    // nanosecond short and then running that nanosecond pins the end of the window from both
    // sides.
    h.runFor(3100ms - 1ns);
    EXPECT_FALSE(h.manager->trying()) << "the window runs 3 s from the first printer heard";
    h.runFor(1ns);
    ASSERT_TRUE(h.manager->trying());
    EXPECT_EQ(h.manager->trying()->id(), strongID);
    EXPECT_EQ(h.manager->headline(), "Connecting to a printer nearby (" + shortID(strongID) + ")…");
    EXPECT_EQ(h.lines(), (std::vector<std::string>{
                             lookingFor,
                             "Heard MXW01 " + shortID(weakID) + ", RSSI -70: listening for others nearby",
                             "Heard MXW-W5 " + shortID(strongID) + ", RSSI -50",
                             "Taking MXW-W5 " + shortID(strongID) + ", the strongest signal heard",
                         }))
        << "a device with another name is not logged at all: " << other.printer->identifier().toString().toStdString();

    // Up to here the printer was only being tried. An entry in connections() means that the
    // connect succeeded and the printer was kept, so the stored list and the events can be checked
    // from now on.
    h.runUntil([&] { return h.manager->connections().size() == 1; });
    const auto kept = h.manager->kept().printers();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, strongID);
    EXPECT_EQ(kept[0].name, "Printer");
    // The stored text has to read back as the list in memory; text that can't be parsed fails this
    // comparison as well.
    EXPECT_EQ(KeptPrinters::fromJSON(h.settings->value("keptPrinters").toByteArray().toStdString()), h.manager->kept());
    // The order is part of the check: the new printer is announced first, then the changed list,
    // and readiness comes last.
    EXPECT_EQ(h.events, (std::vector<std::string>{"new Printer", "change", "ready Printer"}));
    EXPECT_FALSE(h.manager->isAdding());
    EXPECT_FALSE(h.manager->trying());
    EXPECT_EQ(h.manager->headline(), std::nullopt);
    // The line is accepted with or without the printer's name in front. The two counts must add up
    // to one, so a line written twice fails in either form.
    EXPECT_EQ(h.count("Printer: Keeping Printer " + shortID(strongID) + ": this Mac connects to it from now on") +
                  h.count("Keeping Printer " + shortID(strongID) + ": this Mac connects to it from now on"),
              1u);
    EXPECT_FALSE(h.central->isScanning()) << "nothing is searching and nothing is being added";
    EXPECT_EQ(h.manager->defaultPrinter()->id(), strongID);
}

// Three advertisements of one stranger in one scan give one line, and reconnect() allows one more,
// which makes two.
TEST(PrinterDiscovery, AStrangerIsLoggedOncePerScan) {
    ManagerHarness h;
    auto& kept = h.central->add("MXW01", -60);
    // Out of range, the kept printer stays searched for and the scan goes on. Once it was found
    // the scan would end, and the later advertisements would have nobody listening.
    kept.inRange = false;
    // The first argument gives no name and only the third one does; the expected log line shows
    // that the printer is still recognised by it.
    auto& stranger = h.central->add(std::nullopt, -80, "MXW01 stranger");
    const QUuid strangerID = stranger.printer->identifier();
    h.storeKept(keptJSON({{kept.printer->identifier(), "Desk"}}));
    h.start();
    const std::string heard =
        "Heard MXW01 stranger " + shortID(strangerID) + ", RSSI -80: not one of this Mac's printers";
    h.runFor(200ms);
    h.central->advertise(strangerID);
    h.central->advertise(strangerID);
    EXPECT_EQ(h.count(heard), 1u);
    h.manager->reconnect();
    h.runFor(200ms);
    EXPECT_EQ(h.count(heard), 2u) << "a rescan starts the scan afresh";
}

// Steps through both delays to the nanosecond: 15 s from the start of the connect to the time-out,
// then 1 s from the time-out to the next scan.
TEST(PrinterDiscovery, AConnectThatTakesFifteenSecondsIsGivenUpAndRetriedASecondLater) {
    ManagerHarness h;
    auto& device = h.central->add("MXW01", -60);
    // The request gets neither a success nor a failure, so nothing but the manager's own time-out
    // can end the wait.
    device.onConnect = FakeCentral::OnConnect::silent;
    const QUuid id = device.printer->identifier();
    h.storeKept(keptJSON({{id, "Desk"}}));
    h.start();
    // The printer is heard after 100 ms and the connect starts then, so the 15 s below are counted
    // from here and not from start().
    h.runFor(100ms);
    const auto connection = h.manager->connections().at(id);
    ASSERT_EQ(connection->state(), State::connecting);
    EXPECT_EQ(h.count("Found MXW01 " + shortID(id) + ", RSSI -60"), 1u);
    // Read after the scan that found the printer, so that the comparisons below see only scans
    // started later.
    const int scans = h.central->scansStarted;
    h.runFor(15s - 1ns);
    EXPECT_EQ(h.count("Connecting took too long"), 0u);
    h.runFor(1ns);
    EXPECT_EQ(h.count("Connecting took too long"), 1u);
    EXPECT_EQ(connection->state(), State::searching);
    // The request has to be withdrawn, and once only. Left open, it could still succeed after the
    // connection had gone back to searching.
    EXPECT_EQ(h.central->cancels, std::vector<QUuid>{id});
    // The state is back at searching at once, but the scan itself waits out the second.
    h.runFor(1s - 1ns);
    EXPECT_EQ(h.central->scansStarted, scans);
    h.runFor(1ns);
    EXPECT_EQ(h.central->scansStarted, scans + 1) << "the rescan comes 1 s after the time-out";
}

TEST(PrinterDiscovery, ADisconnectIsRetriedAfterASecondAGiveUpAfterTenSeconds) {
    ManagerHarness h;
    auto& device = h.startWithReadyPrinter();
    const QUuid id = device.printer->identifier();
    EXPECT_FALSE(h.central->isScanning());

    struct Case {
        const char* what;
        std::function<void()> breakLink;
        Duration retry;
        // Log line that marks the failure. It must differ from case to case, because the loop
        // waits for a count of exactly one in a log that the cases share.
        std::string line;
    };
    // The cases run in this order on one manager. The first ends with a new scan for the printer,
    // and the second asks for its reconnect from there.
    const std::vector<Case> cases = {
        {"the printer drops the link", [&] { device.printer->disconnect(); }, 1s, "Disconnected"},
        {"the connection gives up on a printer without AE30",
         [&] {
             // An empty layout takes the services away, so the link itself can still come up while
             // the search for AE30 on it fails.
             device.printer->layout = {};
             h.manager->reconnectPrinter(*h.manager->connections().at(id));
         },
         10s, "The printer has no AE30 service."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.breakLink();
        h.runUntil([&] { return h.count(c.line) == 1; });
        // Read only once the line is in the log: getting there may itself start scans, and the
        // delay is counted from the failure. For the second case the checks then fall at 9,999 ms
        // and 10,000 ms.
        const int scans = h.central->scansStarted;
        h.runFor(c.retry - 1ms);
        EXPECT_EQ(h.central->scansStarted, scans);
        h.runFor(1ms);
        EXPECT_EQ(h.central->scansStarted, scans + 1);
    }
}

// The limit is reached while a connect is under way. Nine printers are stored, a tenth is being
// tried, and the virtual printer takes the last place before the tried one is ready.
TEST(PrinterDiscovery, APrinterTriedWhileTenAreKeptIsLetGoWithoutAWord) {
    ManagerHarness h;
    std::vector<std::pair<QUuid, std::string>> stored;
    // Random identifiers match no device on the fake central, so these nine stay searched for. The
    // names run from "Printer 2" to "Printer 10".
    for (int i = 0; i < 9; ++i) stored.push_back({QUuid::createUuid(), "Printer " + std::to_string(i + 2)});
    h.storeKept(keptJSON(stored));
    auto& newcomer = h.central->add("MXW01", -40);
    const QUuid newID = newcomer.printer->identifier();
    h.start();
    // Needed because the manager looks for new printers by itself only while no Bluetooth printer
    // is kept.
    h.manager->startAdding();
    h.runUntil([&] { return h.manager->trying() != nullptr; });
    // Has to come while the newcomer is still being tried; any later, the newcomer could be kept
    // first and take the tenth place itself.
    h.manager->addVirtualPrinter();
    ASSERT_EQ(h.manager->kept().printers().size(), 10u);
    // Drops the events of the virtual printer, so that the empty list below speaks for the
    // newcomer alone.
    h.events.clear();
    // Shares ownership of the connection, so its state can still be read after the manager has let
    // it go.
    const std::shared_ptr<PrinterConnection> tried = h.manager->trying();
    h.runUntil([&] { return h.manager->trying() == nullptr; });
    h.runFor(1s);
    EXPECT_EQ(h.manager->kept().printers().size(), 10u);
    EXPECT_FALSE(h.manager->kept().contains(newID));
    EXPECT_TRUE(h.events.empty()) << "no onNewPrinter, onChange or onReady";
    EXPECT_EQ(tried->state(), State::searching);
    EXPECT_FALSE(newcomer.printer->isConnected());

    const auto lines = h.manager->log().size();
    h.manager->startAdding();
    h.manager->addVirtualPrinter();
    EXPECT_EQ(h.manager->log().size(), lines) << "with ten kept, neither adds anything";
}

// When Bluetooth goes off there is one printer of each sort: a kept one that is ready, a stranger
// still being tried, and the virtual one. The first falls back to searching, the second is
// dropped, and the third, which needs no radio, stays ready.
TEST(PrinterDiscovery, BluetoothOffDropsEveryLinkAndOnStartsOver) {
    ManagerHarness h;
    auto& device = h.central->add("MXW01", -60);
    const QUuid id = device.printer->identifier();
    auto& stranger = h.central->add("MXW01", -50);
    // Without an answer to its connect the stranger is still in trying() when Bluetooth goes off.
    stranger.onConnect = FakeCentral::OnConnect::silent;
    h.storeKept(keptJSON({{id, "Desk"}}));
    h.create();
    h.manager->addVirtualPrinter();
    EXPECT_EQ(h.manager->summary(), "Virtual is ready\nStarting Bluetooth…")
        << "while Bluetooth starts only the virtual printer is shown";
    h.start();
    // Waits for the kept printer before adding starts, so that the test has an established link to
    // lose as well as a pending one.
    h.runUntil([&] { return h.manager->connections().at(id)->isReady(); });
    h.manager->startAdding();
    h.runUntil([&] { return h.manager->trying() != nullptr; });

    const int scans = h.central->scansStarted;
    h.central->setState(CentralState::poweredOff);
    settle(h.clock);
    EXPECT_EQ(h.manager->bluetooth(), PrinterManager::Bluetooth::unavailable("Bluetooth is off."));
    EXPECT_EQ(h.manager->log().back(), "Bluetooth is off.");
    // Searching is the state of a kept printer without a link, even while no scan can run.
    EXPECT_EQ(h.manager->connections().at(id)->state(), State::searching);
    EXPECT_TRUE(h.manager->virtualConnection()->isReady());
    EXPECT_FALSE(h.manager->trying());
    EXPECT_EQ(h.manager->summary(), "Virtual is ready\nBluetooth is off.");
    // Longer than the retry delays after a disconnect (1 s) and after a give-up (10 s), so a retry
    // timer left running would show up as a new scan.
    h.runFor(30s);
    EXPECT_EQ(h.central->scansStarted, scans) << "nothing is retried while Bluetooth is off";

    h.central->setState(CentralState::poweredOn);
    settle(h.clock);
    EXPECT_EQ(h.manager->bluetooth(), PrinterManager::Bluetooth::on());
    EXPECT_EQ(h.central->scansStarted, scans + 1);
    // The printer becomes ready again with no call to the manager: the change of state alone
    // restarts the search.
    h.runUntil([&] { return h.manager->connections().at(id)->isReady(); });
}

TEST(PrinterDiscovery, CentralStatesMapToTheBluetoothTexts) {
    struct Case {
        CentralState state;
        // No text means that the state says nothing final about Bluetooth, so the manager stays at
        // starting and logs nothing.
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {CentralState::unauthorized,
         "Bluetooth isn't allowed. Turn it on for Quillop in System Settings › Privacy & Security › Bluetooth."},
        {CentralState::poweredOff, "Bluetooth is off."},
        {CentralState::unsupported, "This Mac can't use Bluetooth LE."},
        {CentralState::unknown, std::nullopt},
        {CentralState::resetting, std::nullopt},
    };
    for (const Case& c : cases) {
        // A new harness for each case, because the checks for "nothing changes" hold only on a
        // manager that has seen no other state.
        ManagerHarness h;
        h.start(c.state);
        if (c.text) {
            EXPECT_EQ(h.manager->bluetooth(), PrinterManager::Bluetooth::unavailable(*c.text));
            EXPECT_EQ(h.manager->headline(), c.text);
            // The reason is the only line. No printer is kept, yet no search is announced while
            // Bluetooth can't be used.
            EXPECT_EQ(h.lines(), std::vector<std::string>{*c.text});
        } else {
            EXPECT_EQ(h.manager->bluetooth(), PrinterManager::Bluetooth::starting()) << "nothing changes";
            EXPECT_TRUE(h.lines().empty());
        }
    }
}

// Two kept printers, two direct routes: one is still linked to the system and is reached at once,
// the other is away and its request simply stays pending. The second half follows that pending
// request through a print.
TEST(PrinterDiscovery, KeptPrintersAreReachedDirectlyAsWellAsByScanning) {
    ManagerHarness h;
    auto& held = h.central->add("MXW01", -60);
    held.known = true;
    held.heldBySystem = true;
    // Brings the fake's own link up beforehand, to match a printer that the system still holds
    // connected.
    held.printer->connect();
    auto& away = h.central->add("MXW01", -60);
    away.known = true;
    // Known to the system but not in range, so the direct request for it can't complete and
    // remains open for the checks below.
    away.inRange = false;
    const QUuid heldID = held.printer->identifier();
    const QUuid awayID = away.printer->identifier();
    h.storeKept(keptJSON({{heldID, "Desk"}, {awayID, "Shelf"}}));
    h.start();
    EXPECT_EQ(h.count("Desk: Still connected to this Mac's Bluetooth: connecting to it directly"), 1u);
    EXPECT_EQ(h.count("Shelf: Connecting directly as well, in case it isn't heard"), 1u);
    h.runUntil([&] { return h.manager->connections().at(heldID)->isReady(); });
    EXPECT_EQ(h.count("Desk: Reached directly, before a scan heard it"), 1u);

    // A print starting cancels the direct request that is still waiting.
    EXPECT_TRUE(h.central->isPending(awayID));
    const auto desk = h.manager->connections().at(heldID);
    auto printing = std::make_shared<TaskOutcome<void>>();
    PrintJob job;
    job.title = "Note";
    job.rows.assign(10, Scanline([](int x) { return x % 3 == 0; }));
    // The print runs as a task observed through `printing` and is not awaited here, so that the
    // pending requests can be looked at in the middle of it.
    auto watcher = captureOutcome(desk->print(job), printing);
    h.runUntil([&] { return desk->isPrinting(); });
    EXPECT_FALSE(h.central->isPending(awayID));
    EXPECT_FALSE(h.central->isScanning());
    h.runUntil([&] { return printing->done; });
    // Gives the manager its turn to react to the end of the print before the request is looked for
    // again.
    settle(h.clock);
    EXPECT_TRUE(h.central->isPending(awayID)) << "reaching resumes when the print ends";
}

} // namespace
} // namespace quillop::test
