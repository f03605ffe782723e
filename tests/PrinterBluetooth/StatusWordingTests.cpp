// What the printers and the manager say about themselves.

#include "ManagerHarness.h"
#include "PrinterHarness.h"

#include <gtest/gtest.h>

namespace quillop::test {
namespace {

using namespace std::chrono_literals;

// Takes the link through its stages by hand instead of calling link(), so that the wording can be
// read between them.
TEST(StatusWording, PrinterHeadlinesFollowTheLinkAndThePrint) {
    PrinterHarness printer(KeptPrinters::Kind::bluetooth, 100, true);
    EXPECT_EQ(headline(*printer.connection), "Looking for Desk…");
    printer.fake->connect();
    printer.connection->attach(printer.fake, "MXW01");
    EXPECT_EQ(headline(*printer.connection), "Connecting to Desk…");
    EXPECT_EQ(details(*printer.connection), std::nullopt);
    printer.connection->connected();
    // Stops as soon as the connection is ready, which is before the first status has arrived, so
    // there are no details yet. The 100 ms run further down lets it in.
    printer.runUntil([&] { return printer.connection->isReady(); });
    EXPECT_EQ(headline(*printer.connection), "Desk is ready");
    EXPECT_EQ(details(*printer.connection), std::nullopt) << "no status yet";
    printer.runFor(100ms);
    EXPECT_EQ(details(*printer.connection), "Battery 80% · 30 °C · intensity 92") << "derated while the head is warm";

    // A hot printhead: the print waits for it to cool, and the cooling text wins over the printing one.
    printer.fake->behaviour.temperature = 100;
    // The connection knows the temperature only from a status, so the 100 °C has to be reported
    // before print() is called, or the print would not wait.
    printer.connection->requestStatus();
    printer.runFor(100ms);
    auto outcome = std::make_shared<TaskOutcome<void>>();
    // The print is started but not awaited, which lets the test read the headline while it is
    // under way. The outcome is filled in when it ends.
    auto watcher = captureOutcome(printer.connection->print(patternJob(5)), outcome);
    printer.runUntil([&] { return printer.connection->isCooling(); });
    EXPECT_TRUE(printer.connection->isPrinting());
    EXPECT_EQ(headline(*printer.connection), "Letting Desk's printhead cool…");
    // Only the fake changes here. The test requests no status, so the lower temperature has to
    // reach the connection during its own wait for cooling.
    printer.fake->behaviour.temperature = 60;
    printer.runUntil([&] { return !printer.connection->isCooling(); });
    EXPECT_EQ(headline(*printer.connection), "Printing on Desk…");
    printer.runUntil([&] { return outcome->done; });
}

// A virtual printer is ready without link(), and has no detail line even while it shows a print.
TEST(StatusWording, VirtualPrinterIsReadyOrShowingAPrint) {
    PrinterHarness screen(KeptPrinters::Kind::virtual_);
    EXPECT_EQ(headline(*screen.connection), "Desk is ready");
    bool shown = false;
    screen.connection->showOnScreen = [&](PrintJob) -> QCoro::Task<> {
        // The inner lambda is a coroutine and takes references as parameters instead of capturing.
        // Captures live in the temporary closure, which is gone once this returns, while
        // parameters are kept in the coroutine's frame across the sleep.
        return [](bool& shown, Clock& clock) -> QCoro::Task<> {
            co_await clock.sleep(1s);
            shown = true;
        }(shown, screen.clock);
    };
    auto outcome = std::make_shared<TaskOutcome<void>>();
    auto watcher = captureOutcome(screen.connection->print(patternJob(3)), outcome);
    // Lets the print get as far as the one-second sleep in showOnScreen, so the headline is read
    // while it is being shown.
    settle(screen.clock);
    EXPECT_EQ(headline(*screen.connection), "Showing a print on Desk…");
    EXPECT_EQ(details(*screen.connection), std::nullopt);
    screen.runUntil([&] { return outcome->done; });
    EXPECT_TRUE(shown);
}

// The intensity is named only when it differs from the one set: at 55 °C, 100 becomes 50 with
// lighterWhenHot and is left out without it. A code with no wording of its own is shown by its
// number, as with 3.
TEST(StatusWording, DetailLineNamesProblemsAndADifferentIntensity) {
    struct Case {
        bool lighterWhenHot;
        int temperature;
        std::optional<std::uint8_t> problemCode;
        std::string expected;
    };
    const Case cases[] = {
        {false, 55, std::nullopt, "Battery 80% · 55 °C"},
        {true, 55, std::nullopt, "Battery 80% · 55 °C · intensity 50"},
        {false, 45, 9, "Out of paper · Battery 80% · 45 °C"},
        {false, 45, 3, "Problem 3 · Battery 80% · 45 °C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        PrinterHarness printer(KeptPrinters::Kind::bluetooth, 100, c.lighterWhenHot);
        // Set before link(), so that the first status already carries these values.
        printer.fake->behaviour.temperature = c.temperature;
        printer.fake->behaviour.problemCode = c.problemCode;
        printer.link();
        EXPECT_EQ(details(*printer.connection), c.expected);
    }
}

TEST(StatusWording, ManagerHeadlineAndSummary) {
    ManagerHarness h;
    auto& device = h.central->add("MXW01", -60);
    // The printer never answers the connection attempt, so the manager stays at trying it and the
    // headline can be read.
    device.onConnect = FakeCentral::OnConnect::silent;
    const QUuid id = device.printer->identifier();
    h.create();
    EXPECT_EQ(h.manager->headline(), "Starting Bluetooth…");
    EXPECT_EQ(h.manager->summary(), "Starting Bluetooth…");
    h.start();
    EXPECT_EQ(h.manager->summary(), "Looking for a printer…");
    h.runUntil([&] { return h.manager->trying() != nullptr; });
    EXPECT_EQ(h.manager->headline(), "Connecting to a printer nearby (" + shortID(id) + ")…");
    // Upper-casing the short ID leaves it unchanged, so it has no lower-case letters.
    EXPECT_EQ(shortID(id), QString::fromStdString(shortID(id)).toUpper().toStdString());

    ManagerHarness kept;
    const QUuid desk = QUuid::createUuid();
    // Stored before start(), so that the manager has a printer to look for from the beginning.
    kept.storeKept(keptJSON({{desk, "Desk"}}));
    kept.start();
    // With a printer kept, the search shows in the summary but gives the manager no headline.
    // Adding another puts a second line under the first.
    EXPECT_EQ(kept.manager->headline(), std::nullopt);
    EXPECT_EQ(kept.manager->summary(), "Looking for Desk…");
    kept.manager->startAdding();
    EXPECT_EQ(kept.manager->summary(), "Looking for Desk…\nLooking for a printer to add…");
}

} // namespace
} // namespace quillop::test
