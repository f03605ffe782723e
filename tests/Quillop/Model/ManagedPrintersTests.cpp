// The application over the real printer manager: kept printers read from the settings, lookups, prints through
// the connections, and a machine without BlueZ.
#include "PrintRendering/PrintFailure.h"
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/ManagedPrinters.h"
#include "Runtime/VirtualClock.h"
#include "Quillop/support/PrivateSessionBus.h"
#include "support/TaskTesting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace quillop {
namespace {

const QUuid deskID = QUuid::fromString(QStringLiteral("{1B2C3D4E-0000-4000-8000-000000000001}"));
const QUuid paperID = QUuid::fromString(QStringLiteral("{5F6A7B8C-0000-4000-8000-000000000002}"));

class ManagedPrintersTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(AppSettings::filePath());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop").removeRecursively();
        const std::string kept = "{\"printers\":[{\"id\":\"" + uuidText(deskID) +
                                 "\",\"name\":\"Desk  Printer\",\"intensity\":80,\"kind\":\"bluetooth\"},{\"id\":\"" +
                                 uuidText(paperID) + "\",\"name\":\"Paper\",\"intensity\":100,\"kind\":\"virtual\"}]}";
        AppSettings settings;
        settings.setText("keptPrinters", kept);
        // No server: these tests are about the printers.
        settings.setBoolean("airPrintEnabled", false);
    }
    // The model over the manager with the BlueZ central on `bus`.
    AppModel& model(QDBusConnection bus) {
        model_ = std::make_unique<AppModel>(clock, [this, bus](AppSettings& settings, bool lighter, int intensity) {
            auto made = std::make_unique<ManagedPrinters>(settings, lighter, intensity, clock,
                                                          ManagedPrinters::blueZ(clock, bus));
            printers = made.get();
            return made;
        });
        return *model_;
    }
    static bool waitFor(const std::function<bool()>& condition) {
        QDeadlineTimer deadline(5000);
        while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
    static PrintJob job(std::optional<std::string> printer, std::size_t rows = 16) {
        return PrintJob{"Note", std::vector<Scanline>(rows, Scanline([](int) { return true; })), PrintSource::menu,
                        std::nullopt, std::move(printer)};
    }

    // Starts the model without BlueZ on `bus`, then prints on both kept printers.
    void printWithoutBlueZ(QDBusConnection bus) {
        AppModel& m = model(bus);
        m.start();
        PrinterManager& manager = printers->manager();
        ASSERT_TRUE(waitFor([&] { return manager.bluetooth().kind == PrinterManager::Bluetooth::Kind::unavailable; }));
        EXPECT_EQ(manager.bluetooth().text, PrinterManager::Bluetooth::noLowEnergyText);

        // Lookups go through the manager: identifier in either case, name ignoring case and runs of white space.
        const auto paper = m.printers().printer(QString::fromStdString(uuidText(paperID)).toLower().toStdString());
        ASSERT_TRUE(paper);
        EXPECT_TRUE(paper->isReady());
        EXPECT_EQ(m.printers().printer("desk printer")->id(), deskID);
        EXPECT_FALSE(m.printers().printer("desk printer")->isReady());
        EXPECT_EQ(m.printers().defaultPrinter()->id(), deskID);
        EXPECT_FALSE(m.printers().printer("Shelf"));

        // The virtual printer prints through the screen paper; the Bluetooth one is not connected.
        EXPECT_EQ(test::runVirtual(clock, m.print(job("paper"))), PrintOutcome::printed);
        EXPECT_EQ(m.message()->text, "Printed Note on Paper, 2 mm.");
        EXPECT_THROW(test::runVirtual(clock, m.print(job(std::nullopt, 24))), PrintFailure);
        EXPECT_EQ(m.message()->text,
                  "Couldn't print Note on Desk  Printer. " + PrintFailure(PrintFailure::Kind::notConnected).message());
        EXPECT_EQ(m.history().entries().size(), 2u);
    }

    VirtualClock clock;
    ManagedPrinters* printers = nullptr;
    std::unique_ptr<AppModel> model_;
};

TEST_F(ManagedPrintersTest, WithoutASystemBusBluetoothCantBeUsed) {
    printWithoutBlueZ(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("quillop-no-bus")));
}

TEST_F(ManagedPrintersTest, WithoutBlueZOnTheBusBluetoothCantBeUsed) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    printWithoutBlueZ(bus.connect(QStringLiteral("quillop-no-bluez")));
}

TEST_F(ManagedPrintersTest, TheManagersCallbacksReachTheModel) {
    test::PrivateSessionBus bus;
    AppModel& m = model(bus.connect(QStringLiteral("quillop-callbacks")));
    m.start();
    PrinterManager& manager = printers->manager();
    // A change in the kept printers reaches the model, whose AirPrint queues follow it: two kept printers have a
    // queue each besides the base queue, one has the base queue alone.
    ASSERT_EQ(m.airPrinters().size(), 3u) << "one queue per kept printer and the base queue";
    manager.forget(*manager.connections().at(paperID));
    test::runFor(clock, std::chrono::seconds(5));
    EXPECT_EQ(m.airPrinters().size(), 1u);
    // The kept list is written back to the same settings file the model uses.
    const QByteArray stored = AppSettings().store().value("keptPrinters").toByteArray();
    EXPECT_TRUE(stored.contains(uuidText(deskID).c_str())) << stored.toStdString();
    EXPECT_FALSE(stored.contains(uuidText(paperID).c_str()));
}

// The printers that other computers of the hub account keep reach the manager, whose name checks then refuse them.
TEST_F(ManagedPrintersTest, PrintersKeptElsewhereReachTheManagersNameChecks) {
    AppModel& m = model(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("quillop-no-bus")));
    m.start();
    PrinterManager& manager = printers->manager();
    ASSERT_TRUE(manager.connections().contains(deskID));
    printers->setElsewhere({{"Lab", "Board 1"}});
    EXPECT_EQ(manager.kept().elsewhere(), (std::vector<KeptPrinters::Elsewhere>{{"Lab", "Board 1"}}));
    EXPECT_FALSE(manager.rename(*manager.connections().at(deskID), "lab"));
    printers->setElsewhere({});
    EXPECT_TRUE(manager.kept().elsewhere().empty());
    EXPECT_TRUE(manager.rename(*manager.connections().at(deskID), "lab"));
}

} // namespace
} // namespace quillop
