// How a Bluetooth print ends when the printer or the link misbehaves: one table, one fake printer per case.
#include "PrinterHarness.h"

#include "PrinterProtocol/HexBytes.h"
#include "PrinterProtocol/MXW01Command.h"
#include "PrinterProtocol/ProtocolTesting.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;
using Kind = PrintFailure::Kind;

namespace {

std::string scenarioSent(const MXW01Command& command) {
    return "→ " + hexBytes(command.packet().bytes());
}

int rowWritesFrom(const PrinterHarness& h, std::size_t from) {
    const auto& writes = h.fake->writes();
    return int(std::count_if(writes.begin() + std::ptrdiff_t(from), writes.end(),
                             [](const FakeMXW01Printer::Write& w) { return w.isRow; }));
}

struct Scenario {
    const char* name;
    int rows;
    std::function<void(PrinterHarness&)> arrange;
    std::optional<Kind> failure;
    // Lines the print must log, in this order (others may come between).
    std::vector<std::string> lines;
    bool cancelSent;
    // Every row of the job reached the printer's paper.
    bool pictureComplete;
};

// The row loop and the link fake agree on one row per write at the default write length, so the row index at the
// printer is the number of row writes.
void stopAt(PrinterHarness& h, int row) {
    h.fake->onRow = [&h, row](int index) {
        if (index == row) h.fake->endPrint(PrintEnd::stopped);
    };
}

// An end notice that is not the print's end (`bytes`, empty or corrupt) at row 400, then, at row 800, the printer
// stops when `stop` says so; otherwise the print ends as the printer reports it.
void strayEndAt400(PrinterHarness& h, const char* bytes, bool stop) {
    h.fake->onRow = [&h, stray = bytesFromHex(bytes), stop](int index) {
        if (index == 400) h.fake->notifyRaw(stray);
        if (index == 800 && stop) h.fake->endPrint(PrintEnd::stopped);
    };
}

// The printer says something as it takes the print request, before any row of the print has gone out.
void atPrintRequest(PrinterHarness& h, std::function<void()> say) {
    h.fake->onCommand = [say = std::move(say)](std::uint8_t command) {
        if (command == MXW01Command::ID::print) say();
    };
}

const std::string strayEndIgnored = "Ignoring an end-of-print notice that came before the last row was sent";

void disconnectAt(PrinterHarness& h, int row, Duration after = 0s) {
    h.fake->onRow = [&h, row, after](int index) {
        if (index != row) return;
        if (after == 0s) {
            h.fake->disconnect();
        } else {
            h.clock.callAfter(after, [&h] { h.fake->disconnect(); });
        }
    };
}

const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> table = {
        {"refused with 01",
         1000,
         [](PrinterHarness& h) { h.fake->behaviour.printReply = FakeMXW01Printer::Bytes{0x01}; },
         Kind::refused,
         {"The printer refused the print request: 01"},
         false,
         false},
        {"refused with an empty payload",
         1000,
         [](PrinterHarness& h) { h.fake->behaviour.printReply = FakeMXW01Printer::Bytes{}; },
         Kind::refused,
         {"The printer refused the print request: "},
         false,
         false},
        {"silent print request",
         1000,
         [](PrinterHarness& h) { h.fake->behaviour.printReply.reset(); },
         std::nullopt,
         {"No reply to the print request. Sending the rows anyway.", "Print complete"},
         false,
         true},
        {"printer stops mid-transfer",
         1000,
         [](PrinterHarness& h) { stopAt(h, 500); },
         Kind::stoppedByPrinter,
         {"← 22 21 AA 00 01 00 FF F3 FF", "The printer stopped the print", scenarioSent(MXW01Command::cancel()),
          "← 22 21 AC 00 01 00 00 00 FF"},
         true,
         false},
        {"printer stops after the last row",
         1000,
         [](PrinterHarness& h) { stopAt(h, 1000); },
         Kind::stoppedByPrinter,
         {scenarioSent(MXW01Command::flush()), "The printer stopped the print",
          "The printer stopped the print after the last row was sent", scenarioSent(MXW01Command::cancel())},
         true,
         true},
        {"link lost mid-transfer",
         1000,
         [](PrinterHarness& h) { disconnectAt(h, 500); },
         Kind::lostConnection,
         {"Lost the printer mid-print."},
         false,
         false},
        {"link lost after the printer stopped",
         1000,
         [](PrinterHarness& h) {
             h.fake->onRow = [&h](int index) {
                 if (index != 500) return;
                 h.fake->endPrint(PrintEnd::stopped);
                 // After the stop notice lands, before the row loop reaches its next row.
                 h.clock.callAfter(h.fake->link.notifyLatency + 500us, [&h] { h.fake->disconnect(); });
             };
         },
         Kind::stoppedByPrinter,
         {"The printer stopped the print", "Lost the printer mid-print."},
         false,
         false},
        {"no print-end notice",
         100,
         [](PrinterHarness& h) { h.fake->behaviour.reportsPrintEnd = false; },
         Kind::noCompletion,
         {scenarioSent(MXW01Command::flush()), "No print-complete notification after 24.0 seconds.",
          scenarioSent(MXW01Command::cancel())},
         true,
         true},
        {"link lost while awaiting the end",
         100,
         [](PrinterHarness& h) {
             h.fake->behaviour.reportsPrintEnd = false;
             disconnectAt(h, 100, 5s);
         },
         Kind::lostConnection,
         {scenarioSent(MXW01Command::flush()), "No print-complete notification after 24.0 seconds."},
         false,
         true},
        {"out of paper while printing is no stop",
         1000,
         [](PrinterHarness& h) {
             h.fake->onRow = [&h](int index) {
                 if (index != 300) return;
                 // The printer says it is printing, so the problem is not taken as the end of the print.
                 h.fake->behaviour.problemCode = 1;
                 h.connection->requestStatus();
             };
         },
         std::nullopt,
         {"Print complete"},
         false,
         true},
        {"empty end notice mid-transfer, then a stop",
         1000,
         [](PrinterHarness& h) { strayEndAt400(h, "22 21 AA 00 00 00 00 FF", true); },
         Kind::stoppedByPrinter,
         {"← 22 21 AA 00 00 00 00 FF", strayEndIgnored, "The printer stopped the print",
          scenarioSent(MXW01Command::cancel())},
         true,
         false},
        {"corrupt end notice mid-transfer, then a stop",
         1000,
         [](PrinterHarness& h) { strayEndAt400(h, "22 21 AA 00 01 00 FE 00 FF", true); },
         Kind::stoppedByPrinter,
         {"← 22 21 AA 00 01 00 FE 00 FF", strayEndIgnored, "The printer stopped the print",
          scenarioSent(MXW01Command::cancel())},
         true,
         false},
        {"empty end notice mid-transfer, then the end",
         1000,
         [](PrinterHarness& h) { strayEndAt400(h, "22 21 AA 00 00 00 00 FF", false); },
         std::nullopt,
         {strayEndIgnored, scenarioSent(MXW01Command::flush()), "Print complete"},
         false,
         true},
        {"corrupt end notice mid-transfer, then the end",
         1000,
         [](PrinterHarness& h) { strayEndAt400(h, "22 21 AA 00 01 00 FE 00 FF", false); },
         std::nullopt,
         {strayEndIgnored, scenarioSent(MXW01Command::flush()), "Print complete"},
         false,
         true},
        {"late end notice of an earlier print, then silence",
         100,
         [](PrinterHarness& h) {
             h.fake->behaviour.reportsPrintEnd = false;
             atPrintRequest(h, [&h] { h.fake->endPrint(PrintEnd::finished); });
         },
         Kind::noCompletion,
         {strayEndIgnored, scenarioSent(MXW01Command::flush()), "No print-complete notification after 24.0 seconds."},
         true,
         true},
        {"buffer emptied before the rows is no loss",
         100,
         [](PrinterHarness& h) { atPrintRequest(h, [&h] { h.fake->notifyFlowControl(FlowControl::emptied); }); },
         std::nullopt,
         {"← 22 21 AE 00 01 00 10 70 FF  the printer emptied its buffer: rows sent while it was full are lost",
          "Print complete"},
         false,
         true},
    };
    return table;
}

TEST(PrintScenarios, EachEndsAsTheTableSays) {
    for (const Scenario& scenario : scenarios()) {
        SCOPED_TRACE(scenario.name);
        PrinterHarness h;
        h.link();
        scenario.arrange(h);
        const std::size_t logFrom = h.log.size();
        const std::size_t writesFrom = h.fake->writes().size();
        const PrintJob job = patternJob(scenario.rows);

        const auto failure = h.print(job);
        EXPECT_EQ(failure ? std::optional(failure->kind()) : std::nullopt, scenario.failure);

        // The expected lines, in order.
        auto from = h.log.begin() + std::ptrdiff_t(logFrom);
        for (const std::string& line : scenario.lines) {
            auto found = std::find(from, h.log.end(), line);
            EXPECT_NE(found, h.log.end()) << "missing or out of order: " << line;
            if (found != h.log.end()) from = found + 1;
        }
        EXPECT_EQ(!h.linesStartingWith(scenarioSent(MXW01Command::cancel()), logFrom).empty(), scenario.cancelSent);

        if (scenario.pictureComplete) {
            const auto& printed = h.fake->printedRows();
            EXPECT_EQ(printed.size(), job.rows.size() + 1);
            EXPECT_TRUE(printed.size() == job.rows.size() + 1 &&
                        std::equal(job.rows.begin(), job.rows.end(), printed.begin() + 1));
        }
        // Whatever happened, the connection is free again and no row went out without write space.
        EXPECT_FALSE(h.connection->isPrinting());
        EXPECT_EQ(h.connection->printingAt(), std::nullopt);
        EXPECT_EQ(h.fake->writesWithoutSpace(), 0);

        // A stop mid-transfer names the rows written so far, the blank one included.
        const auto stopLines = h.linesStartingWith("The printer stopped the print with ", logFrom);
        if (std::string(scenario.name) == "printer stops mid-transfer") {
            ASSERT_EQ(stopLines.size(), 1u);
            EXPECT_EQ(stopLines[0], "The printer stopped the print with " +
                                        std::to_string(rowWritesFrom(h, writesFrom)) + " of 1001 rows sent");
            EXPECT_GT(rowWritesFrom(h, writesFrom), 501);
        }
    }
}

TEST(PrintScenarios, RefusedPrintSendsNoRows) {
    PrinterHarness h;
    h.link();
    h.fake->behaviour.printReply = FakeMXW01Printer::Bytes{0x01};
    const std::size_t writesFrom = h.fake->writes().size();
    EXPECT_EQ(h.print(patternJob(10))->kind(), Kind::refused);
    EXPECT_EQ(rowWritesFrom(h, writesFrom), 0);
    EXPECT_TRUE(h.linesStartingWith(scenarioSent(MXW01Command::flush())).empty());
}

TEST(PrintScenarios, OneFullPauseOfThreeSeconds) {
    PrinterHarness h;
    h.link();
    Instant firstFull{};
    h.fake->onRow = [&](int index) {
        if (index != 300) return;
        // Two notices a second apart make one pause, three seconds from the first.
        h.fake->notifyFlowControl(FlowControl::full);
        firstFull = h.clock.now() + h.fake->link.notifyLatency;
        h.clock.callAfter(1s, [&] { h.fake->notifyFlowControl(FlowControl::full); });
    };
    const std::size_t writesFrom = h.fake->writes().size();
    const PrintJob job = patternJob(1000);
    EXPECT_EQ(h.print(job), std::nullopt);
    EXPECT_TRUE(h.logged("→ AE03: 1001 rows of 48 bytes, 182-byte writes, 1 pauses for a full printer"));

    // The one long gap between two row writes ends three seconds after the first notice.
    const auto& writes = h.fake->writes();
    std::vector<Instant> rowTimes;
    for (std::size_t i = writesFrom; i < writes.size(); ++i)
        if (writes[i].isRow) rowTimes.push_back(writes[i].at);
    int longGaps = 0;
    for (std::size_t i = 1; i < rowTimes.size(); ++i) {
        if (rowTimes[i] - rowTimes[i - 1] < 1s) continue;
        ++longGaps;
        EXPECT_GE(rowTimes[i], firstFull + 3s);
        EXPECT_LT(rowTimes[i], firstFull + 3s + 50ms);
    }
    EXPECT_EQ(longGaps, 1);
    ASSERT_EQ(h.fake->printedRows().size(), 1001u);
    EXPECT_TRUE(std::equal(job.rows.begin(), job.rows.end(), h.fake->printedRows().begin() + 1));
}

TEST(PrintScenarios, SlowPrinterFillsItsBufferAndTheRowsStillArrive) {
    PrinterHarness h;
    h.link();
    // The printer prints slower than the link carries: it fills up, says so, and the print waits for it.
    h.fake->behaviour.rowsPerSecond = 100;
    h.fake->behaviour.bufferRows = 400;
    h.fake->behaviour.fullAt = 200;
    const PrintJob job = patternJob(2000);
    EXPECT_EQ(h.print(job), std::nullopt);
    EXPECT_EQ(h.fake->lostRows(), 0);
    EXPECT_TRUE(h.linesStartingWith("← 22 21 AE 00 01 00 10").empty());
    const auto summary = h.linesStartingWith("→ AE03: 2001 rows of 48 bytes, 182-byte writes, ");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0].find(" 0 pauses"), std::string::npos);
    ASSERT_EQ(h.fake->printedRows().size(), 2001u);
    EXPECT_TRUE(std::equal(job.rows.begin(), job.rows.end(), h.fake->printedRows().begin() + 1));
}

TEST(PrintScenarios, PrinterThatSaysFullTooLateLosesRows) {
    PrinterHarness h;
    h.link();
    // "Full" only when the buffer is full already: the rows on their way are lost, and the printer says so once its
    // buffer has run empty. The printer finishes the print with gaps in it, which is no print.
    h.fake->behaviour.rowsPerSecond = 100;
    h.fake->behaviour.bufferRows = 50;
    h.fake->behaviour.fullAt = 50;
    const auto failure = h.print(patternJob(300));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind(), Kind::lostRows);
    EXPECT_EQ(failure->message(), "The printer lost rows while its buffer was full. Send the print again.");
    EXPECT_GT(h.fake->lostRows(), 0);
    EXPECT_EQ(int(h.fake->printedRows().size()) + h.fake->lostRows(), 301);
    EXPECT_FALSE(h.linesStartingWith("← 22 21 AE 00 01 00 10 70 FF  the printer emptied its buffer").empty());
    EXPECT_TRUE(h.logged("The print ended, but the printer lost rows while its buffer was full"));
    EXPECT_FALSE(h.logged("Print complete"));
    EXPECT_FALSE(h.connection->isPrinting());

    // The loss belongs to that print: the next one, with a printer that keeps up, prints.
    h.fake->behaviour.rowsPerSecond = 1000;
    h.fake->behaviour.bufferRows = 1024;
    h.fake->behaviour.fullAt = 768;
    h.runFor(5s);
    EXPECT_EQ(h.print(patternJob(300)), std::nullopt);
}

TEST(PrintScenarios, WriteSplitFollowsTheLinksWriteLength) {
    struct Case {
        int writeLength;
        const char* rows;
    };
    // 48-byte rows, split as evenly as whole writes allow.
    const Case cases[] = {{182, "rows 11x48"}, {48, "rows 11x48"}, {30, "rows 22x24"},
                          {20, "rows 33x16"},  {17, "rows 33x16"}, {1, "rows 528x1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writeLength);
        PrinterHarness h;
        h.fake->link.maximumWriteLength = c.writeLength;
        h.link();
        const std::size_t from = h.fake->writes().size();
        EXPECT_EQ(h.print(patternJob(10)), std::nullopt);
        EXPECT_EQ(trafficSummary(h.fake->writes(), from).at(3), c.rows);
        EXPECT_TRUE(h.logged("→ AE03: 11 rows of 48 bytes, " + std::to_string(c.writeLength) +
                             "-byte writes, 0 pauses for a full printer"));
        EXPECT_EQ(h.fake->oversizeWrites(), 0);
    }
}

} // namespace
