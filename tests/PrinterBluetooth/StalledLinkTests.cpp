// A link that stops carrying rows mid-print, on a fake central and a virtual clock: the print fails within its
// window, the link is dropped and made again, and the prints behind it go on.

#include "ManagerHarness.h"
#include "PrinterHarness.h"

#include <gtest/gtest.h>

namespace quillop::test {
namespace {

using namespace std::chrono_literals;
using Kind = PrintFailure::Kind;

TEST(StalledLink, ThePrintFailsWithinItsWindowAndTheLinkIsMadeAgain) {
    ManagerHarness h;
    auto& device = h.startWithReadyPrinter();
    const QUuid id = device.printer->identifier();
    const auto desk = h.manager->connections().at(id);

    std::optional<Instant> stalledAt;
    device.printer->onRowWrite = [&](int count) {
        if (count != 400) return;
        device.printer->stopTakingWrites();
        stalledAt = h.clock.now();
    };
    // 1000 rows wait up to 60 s for the printer; the second print queues behind the first.
    RunningPrint stalled(*desk, patternJob(1000, "Stalled"));
    RunningPrint queued(*desk, patternJob(10, "Queued"));
    h.runUntil([&] { return stalled.done(); });
    ASSERT_TRUE(stalledAt);
    EXPECT_EQ(stalled.failure(), PrintFailure(Kind::noCompletion));
    EXPECT_GE(h.clock.now() - *stalledAt, 60s);
    EXPECT_LT(h.clock.now() - *stalledAt, 61s);
    EXPECT_EQ(h.count("The printer took no more rows for 60.0 seconds: dropping the link"), 1u);
    EXPECT_EQ(h.central->cancels, std::vector<QUuid>{id});
    EXPECT_FALSE(desk->isPrinting());

    // The printer is looked for again as soon as no print holds it, and found within the queued print's wait
    // for the link: that print goes on over the new link.
    const Instant failedAt = h.clock.now();
    h.runUntil([&] { return queued.done(); });
    EXPECT_TRUE(queued.succeeded());
    EXPECT_LT(h.clock.now() - failedAt, 5s);
    EXPECT_EQ(h.count("Printing Queued: 10 rows at intensity 100, printhead 30 °C"), 1u);

    const PrintJob job = patternJob(1000, "Again");
    RunningPrint again(*desk, job);
    h.runUntil([&] { return again.done(); });
    EXPECT_TRUE(again.succeeded());
    ASSERT_EQ(device.printer->printedRows().size(), job.rows.size() + 1);
    EXPECT_TRUE(std::equal(job.rows.begin(), job.rows.end(), device.printer->printedRows().begin() + 1));
}

TEST(StalledLink, ANoticeThatThePrinterStoppedStillNamesTheStop) {
    // The printer runs out of paper and takes no more rows: the print fails as stopped once the window has run
    // out, as a link lost after a stop does.
    PrinterHarness h;
    h.link();
    int losses = 0;
    h.connection->onLost = [&](PrinterConnection&) {
        ++losses;
        h.fake->disconnect();
    };
    h.fake->onRowWrite = [&](int count) {
        if (count != 400) return;
        h.fake->stopTakingWrites();
        h.fake->endPrint(PrintEnd::stopped);
    };
    const auto failure = h.print(patternJob(1000));
    EXPECT_EQ(failure, PrintFailure(Kind::stoppedByPrinter));
    EXPECT_TRUE(h.logged("The printer stopped the print"));
    EXPECT_TRUE(h.logged("The printer took no more rows for 60.0 seconds: dropping the link"));
    EXPECT_EQ(losses, 1);
    EXPECT_FALSE(h.connection->isReady());
}

} // namespace
} // namespace quillop::test
