// Who gets the printer: validation, the readiness wait, one print at a time, and the virtual printer's road.
#include "PrinterHarness.h"

#include "PrinterProtocol/MXW01Command.h"

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;
using Kind = PrintFailure::Kind;

namespace {

// The print requests and flushes the printer got, in order: "print <lines>" and "flush".
std::vector<std::string> printsAtThePrinter(const FakeMXW01Printer& fake) {
    std::vector<std::string> seen;
    for (const auto& frame : fake.commands()) {
        if (frame[2] == MXW01Command::ID::print) seen.push_back("print " + std::to_string(frame[6] | frame[7] << 8));
        if (frame[2] == MXW01Command::ID::flush) seen.push_back("flush");
    }
    return seen;
}

void linkLater(PrinterHarness& h, Duration after) {
    h.clock.callAfter(after, [&h] {
        h.fake->connect();
        h.connection->attach(h.fake, "MXW01");
        h.connection->connected();
    });
}

TEST(PrintClaim, InvalidJobsFailBeforeAnyTraffic) {
    PrinterHarness h;
    h.link();
    const std::size_t writes = h.fake->writes().size();

    PrintJob blank;
    blank.rows.assign(20, Scanline());
    EXPECT_EQ(h.print(blank), PrintFailure(Kind::nothingToPrint));

    PrintJob tooLong = patternJob(PrintJob::maxRows + 1);
    EXPECT_EQ(h.print(tooLong), PrintFailure::tooLong(PrintJob::maxRows + 1));

    EXPECT_EQ(h.fake->writes().size(), writes);
    EXPECT_FALSE(h.connection->isPrinting());
}

TEST(PrintClaim, TwoPrintsOnOnePrinterRunOneAfterTheOther) {
    PrinterHarness h;
    h.link();
    int printingChanges = 0;
    h.connection->onPrintingChanged = [&] { ++printingChanges; };

    RunningPrint first(*h.connection, patternJob(2000, "First"));
    RunningPrint second(*h.connection, patternJob(300, "Second"));
    h.runUntil([&] { return first.done() && second.done(); });

    EXPECT_TRUE(first.succeeded());
    EXPECT_TRUE(second.succeeded());
    EXPECT_EQ(printsAtThePrinter(*h.fake), (std::vector<std::string>{"print 2001", "flush", "print 301", "flush"}));
    EXPECT_EQ(h.fake->printedRows().size(), 301u);
    // Claimed, let go, claimed, let go.
    EXPECT_EQ(printingChanges, 4);
}

TEST(PrintClaim, PrintsThatWaitedForTheLinkTogetherStillTakeTurns) {
    PrinterHarness h;
    // Both prints find the printer not ready and wait for it; it becomes ready 3 s later.
    linkLater(h, 3s);
    const Instant start = h.clock.now();
    // The first print's rows take seconds on the link, long enough for a second print that got past the claim
    // to show up in the traffic.
    RunningPrint first(*h.connection, patternJob(2000, "First"));
    RunningPrint second(*h.connection, patternJob(300, "Second"));
    h.runUntil([&] { return first.done() && second.done(); });

    EXPECT_TRUE(first.succeeded());
    EXPECT_TRUE(second.succeeded());
    EXPECT_EQ(printsAtThePrinter(*h.fake), (std::vector<std::string>{"print 2001", "flush", "print 301", "flush"}));
    EXPECT_EQ(h.fake->writesWithoutSpace(), 0);
    EXPECT_GE(h.clock.now() - start, 3s);
}

TEST(PrintClaim, ReadinessWaitLastsFiveSeconds) {
    {
        PrinterHarness h;
        linkLater(h, 3s);
        EXPECT_EQ(h.print(patternJob(10)), std::nullopt);
    }
    {
        PrinterHarness h;
        // Attached but never connected: it stays connecting.
        h.connection->attach(h.fake, "MXW01");
        int printingChanges = 0;
        h.connection->onPrintingChanged = [&] { ++printingChanges; };
        const Instant start = h.clock.now();
        EXPECT_EQ(h.print(patternJob(10)), PrintFailure(Kind::notConnected));
        EXPECT_GE(h.clock.now() - start, 5s);
        EXPECT_LT(h.clock.now() - start, 5s + 200ms);
        EXPECT_EQ(printingChanges, 0);
        EXPECT_TRUE(h.fake->writes().empty());
    }
}

// The screen hook of a virtual printer: notes whether the printer counts as printing while it runs.
QCoro::Task<> showForFiveSeconds(VirtualClock& clock, PrinterConnection& connection, std::vector<std::string>& seen,
                                 PrintJob job) {
    seen.push_back(job.title + (connection.isPrinting() ? " shown while printing" : " shown while idle"));
    co_await clock.sleep(5s);
    seen.push_back(job.title + (connection.isPrinting() ? " gone while printing" : " gone while idle"));
}

TEST(PrintClaim, VirtualPrinterIsPrintingExactlyWhileItsHookRuns) {
    PrinterHarness h(KeptPrinters::Kind::virtual_);
    EXPECT_TRUE(h.connection->isReady());
    std::vector<std::string> seen;
    h.connection->showOnScreen = [&](PrintJob job) {
        return showForFiveSeconds(h.clock, *h.connection, seen, std::move(job));
    };
    std::vector<std::pair<Duration, bool>> printing;
    const Instant start = h.clock.now();
    QObject::connect(h.connection.get(), &PrinterConnection::isPrintingChanged,
                     [&] { printing.emplace_back(h.clock.now() - start, h.connection->isPrinting()); });

    RunningPrint first(*h.connection, patternJob(3, "First"));
    RunningPrint second(*h.connection, patternJob(4, "Second"));
    h.runUntil([&] { return first.done() && second.done(); });

    EXPECT_TRUE(first.succeeded());
    EXPECT_TRUE(second.succeeded());
    EXPECT_EQ(seen, (std::vector<std::string>{"First shown while printing", "First gone while printing",
                                              "Second shown while printing", "Second gone while printing"}));
    // The second print claims the printer within 0.1 s of the first letting go.
    ASSERT_EQ(printing.size(), 4u);
    EXPECT_EQ(printing[0], std::make_pair(Duration(0s), true));
    EXPECT_EQ(printing[1], std::make_pair(Duration(5s), false));
    EXPECT_EQ(printing[2].second, true);
    EXPECT_LE(printing[2].first, 5s + 100ms);
    EXPECT_EQ(printing[3].first - printing[2].first, 5s);
    EXPECT_EQ(h.log, (std::vector<std::string>{"Showing First on the screen: 3 rows",
                                               "Showing Second on the screen: 4 rows"}));
    EXPECT_TRUE(h.fake->writes().empty());
}

TEST(PrintClaim, VirtualPrinterStaysReadyAfterDetach) {
    PrinterHarness h(KeptPrinters::Kind::virtual_);
    h.connection->detach();
    EXPECT_TRUE(h.connection->isReady());
    // The default hook returns at once.
    EXPECT_EQ(h.print(patternJob(2)), std::nullopt);
}

} // namespace
