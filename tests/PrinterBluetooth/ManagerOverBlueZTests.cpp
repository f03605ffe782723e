// The printer manager end to end through the BlueZ backend and the fake BlueZ on a private bus: adding keeps the
// stronger of two printers, it becomes ready, prints, and follows the adapter's power off and on.

#include "BlueZWorld.h"
#include "PrinterHarness.h"

#include "PrinterBluetooth/BlueZCentral.h"
#include "PrinterBluetooth/PrinterManager.h"
#include "PrinterProtocol/UUIDText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace quillop::test {
namespace {

using namespace std::chrono_literals;

QUuid idOf(const QString& address) {
    return peripheralIdentifier(*parseBluetoothAddress(address.toStdString()));
}

bool logged(const PrinterManager& manager, const std::string& line) {
    return std::find(manager.log().begin(), manager.log().end(), line) != manager.log().end();
}

bool loggedStartingWith(const PrinterManager& manager, const std::string& prefix) {
    return std::any_of(manager.log().begin(), manager.log().end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// A printer manager on the world's BlueZ, with its settings in a folder of its own.
struct ManagerOnBlueZ {
    explicit ManagerOnBlueZ(BlueZWorld& world)
        : settings(folder.filePath("settings.ini"), {"keptPrinters", "keptPrinter", "keptPrinters.unreadable"}),
          manager(false, 100, world.clock, settings,
                  [&world] { return std::make_unique<BlueZCentral>(world.bus.connect("app"), world.clock); }) {}

    QTemporaryDir folder;
    SettingsFile settings;
    PrinterManager manager;
};

TEST(PrinterManagerOverBlueZ, KeepsTheStrongerPrinterPrintsAndFollowsThePower) {
    BlueZWorld world;
    ASSERT_TRUE(world.published);
    ManagerOnBlueZ on(world);
    PrinterManager& manager = on.manager;
    std::vector<std::string> events;
    manager.onNewPrinter = [&](PrinterConnection& c) { events.push_back("new " + c.name()); };
    manager.onReady = [&](PrinterConnection& c) { events.push_back("ready " + c.name()); };
    manager.start();

    const QUuid strong = idOf(BlueZWorld::strongAddress);
    const QUuid weak = idOf(BlueZWorld::weakAddress);
    ASSERT_TRUE(world.waitFor([&] { return manager.connections().size() == 1; }, 20s));
    const auto printer = manager.connections().begin()->second;
    EXPECT_EQ(printer->id(), strong);
    EXPECT_TRUE(logged(manager, "Heard MXW01 " + shortID(weak) + ", RSSI -70: listening for others nearby") ||
                logged(manager, "Heard MXW01 " + shortID(weak) + ", RSSI -70"));
    EXPECT_TRUE(logged(manager, "Taking MXW01 " + shortID(strong) + ", the strongest signal heard"));
    EXPECT_FALSE(loggedStartingWith(manager, "Heard Headphones"));
    EXPECT_EQ(events, (std::vector<std::string>{"new Printer", "ready Printer"}));
    const auto stored = KeptPrinters::fromJSON(on.settings.value("keptPrinters").toByteArray().toStdString());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->printers().size(), 1u);
    EXPECT_EQ(stored->printers()[0].id, strong);

    ASSERT_TRUE(world.waitFor([&] { return printer->version() && printer->status(); }));
    EXPECT_EQ(printer->version(), "1.9.3.1.1");
    EXPECT_EQ(headline(*printer), "Printer is ready");
    EXPECT_EQ(details(*printer), "Battery 80% · 30 °C");
    EXPECT_EQ(manager.summary(), "Printer is ready");

    const PrintJob job = patternJob(200);
    auto outcome = std::make_shared<TaskOutcome<void>>();
    auto watcher = captureOutcome(manager.printer(std::nullopt)->print(job), outcome);
    ASSERT_TRUE(world.waitFor([&] { return outcome->done; }, 30s));
    ASSERT_FALSE(outcome->error);
    std::vector<Scanline> expected{Scanline::blank()};
    expected.insert(expected.end(), job.rows.begin(), job.rows.end());
    EXPECT_EQ(world.strong->printedRows(), expected);

    world.bluez->setPowered(false);
    ASSERT_TRUE(
        world.waitFor([&] { return manager.bluetooth().kind == PrinterManager::Bluetooth::Kind::unavailable; }));
    EXPECT_EQ(manager.bluetooth().text, "Bluetooth is off.");
    EXPECT_EQ(printer->state(), PrinterConnection::State::searching);
    EXPECT_EQ(manager.summary(), "Bluetooth is off.");

    events.clear();
    world.bluez->setPowered(true);
    ASSERT_TRUE(world.waitFor([&] { return printer->isReady(); }, 20s));
    EXPECT_EQ(manager.bluetooth(), PrinterManager::Bluetooth::on());
    EXPECT_EQ(events, std::vector<std::string>{"ready Printer"});
    EXPECT_TRUE(world.bluez->isConnected(world.strongPath));
    EXPECT_FALSE(world.bluez->isConnected(world.weakPath));
}

TEST(PrinterManagerOverBlueZ, APrintWhoseRowsStopBeingReadFailsAndTheLinkIsMadeAgain) {
    BlueZWorld world;
    ASSERT_TRUE(world.published);
    ManagerOnBlueZ on(world);
    PrinterManager& manager = on.manager;
    manager.start();
    ASSERT_TRUE(world.waitFor([&] { return manager.anyReady(); }, 20s));
    const auto printer = manager.connections().begin()->second;

    // From the 20th row on BlueZ reads no more of the row socket: the rows back up in the socket and then in the
    // program, which has no write space left. 120 rows wait up to 24 s for the printer.
    world.strong->onRowWrite = [&](int count) {
        if (count == 20) world.strong->stopTakingWrites();
    };
    RunningPrint stalled(*printer, patternJob(120));
    ASSERT_TRUE(world.waitFor([&] { return stalled.done(); }, 40s));
    EXPECT_EQ(stalled.failure(), PrintFailure(PrintFailure::Kind::noCompletion));
    EXPECT_TRUE(logged(manager, "The printer took no more rows for 24.0 seconds: dropping the link"));
    EXPECT_FALSE(printer->isReady());

    // The link is made again, AcquireWrite and all, and the next print comes out whole.
    world.strong->onRowWrite = nullptr;
    ASSERT_TRUE(world.waitFor([&] { return printer->isReady(); }, 30s));
    const PrintJob job = patternJob(200);
    RunningPrint again(*printer, job);
    ASSERT_TRUE(world.waitFor([&] { return again.done(); }, 30s));
    EXPECT_TRUE(again.succeeded());
    std::vector<Scanline> expected{Scanline::blank()};
    expected.insert(expected.end(), job.rows.begin(), job.rows.end());
    EXPECT_EQ(world.strong->printedRows(), expected);
}

} // namespace
} // namespace quillop::test
