// The BlueZ central and peripheral against the fake BlueZ on a private bus: states, scanning, links, and a print
// whose commands and rows reach the printer in the order they were sent.

#include "BlueZWorld.h"
#include "PrinterHarness.h"
#include "RecordingPeripheral.h"

#include "PrinterBluetooth/BlueZCentral.h"
#include "PrinterBluetooth/PrinterConnection.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quillop::test {
namespace {

using namespace std::chrono_literals;

// Appends each call to a vector and never clears it, so a test waits for a vector to fill and then
// checks what came in and in what order. The errors passed with failures and disconnects are not
// kept.
struct Recorder : CentralDelegate {
    struct Heard {
        QUuid id;
        std::optional<std::string> name;
        int rssi;
    };
    std::vector<CentralState> states;
    std::vector<Heard> heard;
    std::vector<QUuid> connected, failed, disconnected;
    // Holds the peripheral alive after the callback returns; the print test wraps it to record its
    // traffic. A later connect replaces it.
    std::shared_ptr<Peripheral> lastConnected;

    void centralDidUpdateState(Central& central) override { states.push_back(central.state()); }
    void centralDidDiscover(Central&, const std::shared_ptr<Peripheral>& peripheral,
                            const std::optional<std::string>& name, int rssi) override {
        heard.push_back({peripheral->identifier(), name, rssi});
    }
    void centralDidConnect(Central&, const std::shared_ptr<Peripheral>& peripheral) override {
        connected.push_back(peripheral->identifier());
        lastConnected = peripheral;
    }
    void centralDidFailToConnect(Central&, const std::shared_ptr<Peripheral>& peripheral,
                                 const std::optional<PeripheralError>&) override {
        failed.push_back(peripheral->identifier());
    }
    void centralDidDisconnect(Central&, const std::shared_ptr<Peripheral>& peripheral,
                              const std::optional<PeripheralError>&) override {
        disconnected.push_back(peripheral->identifier());
    }
    // True from the first report on, since entries are never removed; it cannot tell whether a
    // device was heard a second time.
    bool heardFrom(const QUuid& id) const {
        return std::any_of(heard.begin(), heard.end(), [&](const Heard& h) { return h.id == id; });
    }
};

// The parse result is dereferenced unchecked, so the address must be well formed.
QUuid idOf(const QString& address) {
    return peripheralIdentifier(*parseBluetoothAddress(address.toStdString()));
}

// A central on its own bus connection, "client", while the fake uses "bluez", so calls between
// them cross the bus. Declare it after the world: it is then destroyed first, and the world's
// destructor still runs the event loop for the central's last messages.
struct Backend {
    explicit Backend(BlueZWorld& world) : central(world.bus.connect("client"), world.clock) {
        central.setDelegate(&recorder);
    }
    // Runs before the members are destroyed, so the central has no delegate left to call while it
    // is torn down.
    ~Backend() { central.setDelegate(nullptr); }
    Recorder recorder;
    BlueZCentral central;
};

// Each case builds a world and a central of its own, so no state carries over from one row to the
// next.
TEST(BlueZBackend, StateFollowsBlueZAndItsAdapter) {
    struct Case {
        const char* what;
        BlueZWorldOptions options;
        bool refuse;
        bool poweredOff;
        CentralState expected;
    };
    // The first two rows expect the same state by different routes: in the first the service name
    // is never registered, in the second it is, but the fake's object list comes back empty.
    const Case cases[] = {
        {"no BlueZ on the bus", {.publish = false}, false, false, CentralState::unsupported},
        {"BlueZ without an adapter", {.withAdapter = false}, false, false, CentralState::unsupported},
        {"BlueZ refusing us", {}, true, false, CentralState::unauthorized},
        {"adapter switched off", {}, false, true, CentralState::poweredOff},
        {"adapter on", {}, false, false, CentralState::poweredOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlueZWorld world(c.options);
        // Must hold before the next lines: without a running bus the world returns early from its
        // constructor and bluez stays null.
        ASSERT_TRUE(world.bus.isRunning());
        // Refusal and power are set before the central exists, so its very first questions already
        // meet them.
        world.bluez->refuseEverything = c.refuse;
        if (c.poweredOff) world.bluez->setPowered(false);
        Backend backend(world);
        // No events have run since the central was built, so this check has to stand before the
        // wait below.
        EXPECT_EQ(backend.central.state(), CentralState::unknown) << "the first state comes later";
        ASSERT_TRUE(world.waitFor([&] { return !backend.recorder.states.empty(); }));
        // Compares the whole list: a passing state reported before the expected one would fail the
        // case too.
        EXPECT_EQ(backend.recorder.states, std::vector<CentralState>{c.expected});
    }
}

// The world here only lends its clock and its event loop; the central gets a different connection,
// one that never opened.
TEST(BlueZBackend, NoBusAtAllMeansNoBluetooth) {
    BlueZWorld world({.publish = false});
    QDBusConnection dead = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "dead");
    ASSERT_FALSE(dead.isConnected());
    Recorder recorder;
    BlueZCentral central(dead, world.clock);
    central.setDelegate(&recorder);
    // The delegate was set after construction, so a report made inside the constructor would be
    // missed. This is an EXPECT, so a timeout still reaches the cleanup below.
    EXPECT_TRUE(world.waitFor([&] { return !recorder.states.empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(recorder.states, std::vector<CentralState>{CentralState::unsupported});
    central.setDelegate(nullptr);
    // Qt keeps named connections for the whole process until they are disconnected by name.
    QDBusConnection::disconnectFromBus("dead");
}

TEST(BlueZBackend, PowerSwitchesAreFollowed) {
    BlueZWorld world;
    ASSERT_TRUE(world.published);
    Backend backend(world);
    ASSERT_TRUE(world.waitFor([&] { return backend.central.state() == CentralState::poweredOn; }));
    // Each switch is waited for before the next one, so that off and on are seen as two separate
    // changes.
    world.bluez->setPowered(false);
    ASSERT_TRUE(world.waitFor([&] { return backend.central.state() == CentralState::poweredOff; }));
    world.bluez->setPowered(true);
    ASSERT_TRUE(world.waitFor([&] { return backend.central.state() == CentralState::poweredOn; }));
    // The full list must match, so a state reported twice fails as well.
    EXPECT_EQ(backend.recorder.states,
              (std::vector<CentralState>{CentralState::poweredOn, CentralState::poweredOff, CentralState::poweredOn}));
}

TEST(BlueZBackend, ScanReportsEveryDeviceWithNameSignalAndAddressIdentifier) {
    BlueZWorld world;
    Backend backend(world);
    ASSERT_TRUE(world.waitFor([&] { return backend.central.state() == CentralState::poweredOn; }));
    backend.central.scanForPeripherals();
    EXPECT_TRUE(backend.central.isScanning());
    ASSERT_TRUE(world.waitFor([&] {
        return backend.recorder.heardFrom(idOf(BlueZWorld::weakAddress)) &&
               backend.recorder.heardFrom(idOf(BlueZWorld::strongAddress)) &&
               backend.recorder.heardFrom(idOf(BlueZWorld::otherAddress));
    }));
    // Goes through every report, including repeats for one device, not just the first of each.
    for (const auto& heard : backend.recorder.heard) {
        // Turns the identifier back into an address, which checks that the mapping works in both
        // directions.
        const auto address = addressOfPeripheral(heard.id);
        ASSERT_TRUE(address);
        if (bluetoothAddressText(*address) == BlueZWorld::weakAddress.toStdString()) {
            EXPECT_EQ(heard.rssi, -70);
            EXPECT_EQ(heard.name, "MXW01");
        } else if (bluetoothAddressText(*address) == BlueZWorld::strongAddress.toStdString()) {
            EXPECT_EQ(heard.rssi, -50);
        } else {
            // Whatever is neither of the two printers must be the headphones, so a report from an
            // unknown device fails here.
            EXPECT_EQ(heard.name, "Headphones");
        }
    }
    backend.central.stopScan();
    EXPECT_FALSE(backend.central.isScanning());
    // The central's own flag falls at once, but the fake learns of the stop over the bus, hence
    // the wait.
    ASSERT_TRUE(world.waitFor([&] { return !world.bluez->isDiscovering(); }));
}

// The fake counts the connect calls it receives, which shows when the central really asks and when
// it holds a request back.
TEST(BlueZBackend, ConnectWaitsForAnAdvertisementAndDoesNotRetryWithoutANewOne) {
    BlueZWorld world;
    Backend backend(world);
    ASSERT_TRUE(world.waitFor([&] { return backend.central.state() == CentralState::poweredOn; }));
    world.bluez->setRefusesLinks(world.weakPath, true);
    backend.central.scanForPeripherals();
    ASSERT_TRUE(world.waitFor([&] { return backend.recorder.heardFrom(idOf(BlueZWorld::weakAddress)); }));
    auto weak = backend.central.retrievePeripherals({idOf(BlueZWorld::weakAddress)});
    ASSERT_EQ(weak.size(), 1u);

    backend.central.connect(weak[0]);
    ASSERT_TRUE(world.waitFor([&] { return !backend.recorder.failed.empty(); }));
    EXPECT_EQ(world.bluez->connectCalls(world.weakPath), 1);

    // Asked again at once: the device has not been heard since, so BlueZ is not asked again.
    backend.central.connect(weak[0]);
    // Something that must not happen cannot be waited for, so the loop runs for a fixed time in
    // which a wrong call would arrive.
    world.runFor(500ms);
    EXPECT_EQ(world.bluez->connectCalls(world.weakPath), 1);

    // A new scan hears it again, and the pending request goes out.
    world.bluez->setRefusesLinks(world.weakPath, false);
    backend.central.stopScan();
    backend.central.scanForPeripherals();
    ASSERT_TRUE(world.waitFor([&] { return !backend.recorder.connected.empty(); }));
    // One refused call plus one accepted call makes two. The test did not call connect again after
    // the new scan, so the second call comes from the request left pending.
    EXPECT_EQ(world.bluez->connectCalls(world.weakPath), 2);
    EXPECT_EQ(backend.recorder.connected.back(), idOf(BlueZWorld::weakAddress));

    backend.central.cancelPeripheralConnection(weak[0]);
    // Waits for both ends: first the fake drops the link, then the recorder hears of exactly one
    // disconnect.
    ASSERT_TRUE(world.waitFor([&] { return !world.bluez->isConnected(world.weakPath); }));
    ASSERT_TRUE(world.waitFor([&] { return backend.recorder.disconnected.size() == 1; }));
}

TEST(BlueZBackend, ALinkThatBlueZHoldsIsTakenAtOnce) {
    BlueZWorld world;
    Backend backend(world);
    ASSERT_TRUE(world.waitFor([&] { return backend.central.state() == CentralState::poweredOn; }));
    // The link is made on the fake's side with no scan, so the central learns of the device from
    // the bus alone.
    world.bluez->linkNow(world.strongPath);
    ASSERT_TRUE(
        world.waitFor([&] { return !backend.central.retrieveConnectedPeripherals({MXW01Gatt::service}).empty(); }));
    auto held = backend.central.retrieveConnectedPeripherals({MXW01Gatt::service});
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]->identifier(), idOf(BlueZWorld::strongAddress));
    backend.central.connect(held[0]);
    ASSERT_TRUE(world.waitFor([&] { return !backend.recorder.connected.empty(); }));
    // Zero calls shows that the existing link was taken over and not requested again.
    EXPECT_EQ(world.bluez->connectCalls(world.strongPath), 0);
}

TEST(BlueZBackend, PrintReachesThePrinterInTheOrderItWasSent) {
    BlueZWorld world;
    Backend backend(world);
    ASSERT_TRUE(world.waitFor([&] { return backend.central.state() == CentralState::poweredOn; }));
    backend.central.scanForPeripherals();
    ASSERT_TRUE(world.waitFor([&] { return backend.recorder.heardFrom(idOf(BlueZWorld::strongAddress)); }));
    auto strong = backend.central.retrievePeripherals({idOf(BlueZWorld::strongAddress)});
    ASSERT_EQ(strong.size(), 1u);
    backend.central.stopScan();
    backend.central.connect(strong[0]);
    ASSERT_TRUE(world.waitFor([&] { return !backend.recorder.connected.empty(); }));

    // Sits between the connection and the real peripheral and notes each write, to be compared
    // later with what the fake printer received.
    auto recording = std::make_shared<RecordingPeripheral>(backend.recorder.lastConnected);
    auto connection = PrinterConnection::create(idOf(BlueZWorld::strongAddress), "Desk", 100, false,
                                                KeptPrinters::Kind::bluetooth, world.clock);
    std::vector<std::string> log;
    connection->onLog = [&](const std::string& line) { log.push_back(line); };
    connection->adjustIntensityDuringPrint = [] { return true; };
    connection->attach(recording, "MXW01");
    connection->connected();
    // Readiness and the version are both awaited, because the checks below need the version to be
    // there.
    ASSERT_TRUE(world.waitFor([&] { return connection->isReady() && connection->version(); }));
    EXPECT_EQ(connection->version(), "1.9.3.1.1");
    EXPECT_TRUE(std::find(log.begin(), log.end(), "Max write without response: 182 bytes") != log.end());
    ASSERT_TRUE(world.waitFor([&] { return connection->status().has_value(); }));

    // Halfway through the rows the user lowers the intensity: the change goes out between two rows.
    world.strong->onRow = [&](int index) {
        // Runs from inside the fake printer's row handling, at row index 100 of a 200-row job,
        // while the print is still under way.
        if (index == 100) connection->setIntensity(40);
    };
    const PrintJob job = patternJob(200);
    auto outcome = std::make_shared<TaskOutcome<void>>();
    auto watcher = captureOutcome(connection->print(job), outcome);
    // Given 30 seconds in place of the default 10, because the print runs on the real clock.
    ASSERT_TRUE(world.waitFor([&] { return outcome->done; }, 30s));
    ASSERT_FALSE(outcome->error);

    // The printer is expected to get one blank row ahead of the job, so 200 rows in the job make
    // 201 printed.
    std::vector<Scanline> expected{Scanline::blank()};
    expected.insert(expected.end(), job.rows.begin(), job.rows.end());
    EXPECT_EQ(world.strong->printedRows(), expected);
    EXPECT_EQ(world.strong->lostRows(), 0);

    // Copies the printer's writes into the recorder's type so that the two lists can be compared
    // directly.
    std::vector<RecordingPeripheral::Write> arrived;
    for (const auto& write : world.strong->writes()) arrived.push_back({write.isRow, write.bytes});
    EXPECT_EQ(arrived, recording->writes) << "commands and rows arrive in the order they were sent";
    const auto summary = trafficSummary(world.strong->writes());
    const bool intensityBetweenRows =
        std::adjacent_find(summary.begin(), summary.end(), [](const std::string& a, const std::string& b) {
            return a.rfind("rows ", 0) == 0 && b.rfind("22 21 A2", 0) == 0;
        }) != summary.end();
    EXPECT_TRUE(intensityBetweenRows);
    EXPECT_EQ(world.bluez->refusedRowWrites(), 0);
    // Detached while log still exists: onLog refers to it, and as the later local it is destroyed
    // before connection.
    connection->detach();
}

} // namespace
} // namespace quillop::test
