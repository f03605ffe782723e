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

TEST(PrinterManagerOverBlueZ, KeepsTheStrongerPrinterPrintsAndFollowsThePower) {
    BlueZWorld world;
    ASSERT_TRUE(world.published);
    QTemporaryDir folder;
    SettingsFile settings(folder.filePath("settings.ini"), {"keptPrinters", "keptPrinter", "keptPrinters.unreadable"});
    PrinterManager manager(false, 100, world.clock, settings,
                           [&] { return std::make_unique<BlueZCentral>(world.bus.connect("app"), world.clock); });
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
    const auto stored = KeptPrinters::fromJSON(settings.value("keptPrinters").toByteArray().toStdString());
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

} // namespace
} // namespace quillop::test
