#pragma once

// The application model over the real printer manager, on a scripted central with one fake MXW01 printer kept as
// "Desk", started and ready, with the printer's first exchanges over and the notices counted from zero.

#include "PrinterBluetooth/FakeCentral.h"
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/ManagedPrinters.h"
#include "Runtime/VirtualClock.h"
#include "support/TaskTesting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace quillop::test {

using namespace std::chrono_literals;

class ManagedModelTest : public ::testing::Test {
public:
    void SetUp() override {
        QFile::remove(AppSettings::filePath());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop").removeRecursively();
        ownedCentral = std::make_unique<test::FakeCentral>(clock);
        central = ownedCentral.get();
        desk = central->add("MXW01", -60).printer;
        AppSettings settings;
        settings.setText("keptPrinters", "{\"printers\":[{\"id\":\"" + uuidText(desk->identifier()) +
                                             "\",\"name\":\"Desk\",\"intensity\":100,\"kind\":\"bluetooth\"}]}");
        // No server: these tests are about the printers.
        settings.setBoolean("airPrintEnabled", false);

        model = std::make_unique<AppModel>(clock, [this](AppSettings& settings, bool lighter, int intensity) {
            auto made = std::make_unique<ManagedPrinters>(settings, lighter, intensity, clock, [this] {
                return std::unique_ptr<Central>(std::move(ownedCentral));
            });
            printers = made.get();
            return made;
        });
        QObject::connect(model.get(), &AppModel::printersChanged, model.get(), [this] { ++notices; });
        model->start();
        central->setState(CentralState::poweredOn);
        runUntil([this] { return model->printers().anyReady(); });
        // Let the connection's first exchanges end before counting.
        test::runFor(clock, 5s);
        notices = 0;
    }
    void TearDown() override {
        model.reset();
        test::settle(clock);
    }

    template <typename Done> void runUntil(Done done) {
        const Instant until = clock.now() + 1min;
        test::settle(clock);
        while (!done() && clock.nextDue() && *clock.nextDue() <= until) {
            clock.advanceToNext();
            test::settle(clock);
        }
        ASSERT_TRUE(done());
    }

    AppPrinters& appPrinters() { return model->printers(); }
    PrinterManager& manager() { return printers->manager(); }
    PrinterConnection& deskConnection() { return *manager().connections().at(desk->identifier()); }
    std::shared_ptr<AppPrinter> deskPrinter() { return model->printers().connection(desk->identifier()); }

    // Notices during a print of `rows` black rows on the desk printer.
    int noticesPrinting(std::size_t rows) {
        notices = 0;
        PrintJob job{"Note", std::vector<Scanline>(rows, Scanline([](int x) { return x % 3 == 0; })), PrintSource::menu,
                     std::nullopt, std::nullopt};
        EXPECT_EQ(test::runVirtual(clock, model->print(std::move(job))), PrintOutcome::printed);
        test::runFor(clock, 5s);
        return notices;
    }

    VirtualClock clock;
    std::unique_ptr<test::FakeCentral> ownedCentral;
    test::FakeCentral* central = nullptr;
    std::shared_ptr<test::FakeMXW01Printer> desk;
    ManagedPrinters* printers = nullptr;
    std::unique_ptr<AppModel> model;
    int notices = 0;
};

} // namespace quillop::test
