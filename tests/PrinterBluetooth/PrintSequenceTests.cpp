/*
 * Sends one 1000-row job through the fake printer and checks the result from three sides: the
 * writes on the link, the complete log, and the rows that reached the paper. The baselines for
 * writes and log are taken after link(), so the set-up traffic stays out of both comparisons. Time
 * is the harness's virtual clock, so the limit at the end doesn't depend on the machine.
 */
#include "PrinterHarness.h"

#include "PrinterProtocol/HexBytes.h"
#include "PrinterProtocol/MXW01Command.h"

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

std::string frame(const MXW01Command& command) {
    return hexBytes(command.packet().bytes());
}

TEST(PrintSequence, ThousandRowsAtWriteLength20) {
    PrinterHarness h;
    // Set before link(), because the connection logs its maximum write length during set-up.
    h.fake->link.maximumWriteLength = 20;
    h.link();
    const std::size_t writesBefore = h.fake->writes().size();
    const std::size_t logBefore = h.log.size();
    const PrintJob job = patternJob(1000, "Shopping list");

    const Instant start = h.clock.now();
    EXPECT_EQ(h.print(job), std::nullopt);

    // A 48-byte row needs three writes when each holds at most 20 bytes, evenly 16 bytes apiece:
    // 1001 rows make 3003 writes.
    EXPECT_EQ(trafficSummary(h.fake->writes(), writesBefore),
              (std::vector<std::string>{frame(MXW01Command::getStatus()), frame(MXW01Command::printIntensity(100)),
                                        frame(MXW01Command::print(1001, MXW01Command::PrintMode::monochrome)),
                                        "rows 3003x16", frame(MXW01Command::flush())}));
    EXPECT_EQ(h.fake->writesWithoutSpace(), 0);
    EXPECT_EQ(h.fake->oversizeWrites(), 0);

    // The log of the print: the commands, the printer's answers and the summary, nothing about trouble.
    std::vector<std::string> printLines(h.log.begin() + std::ptrdiff_t(logBefore), h.log.end());
    // Taken from the log itself, so the list below checks where the status reply comes, not its
    // bytes; at(0) throws if none was logged.
    const std::string status = h.linesStartingWith("← 22 21 A1", logBefore).at(0);
    EXPECT_EQ(printLines, (std::vector<std::string>{
                              "→ " + frame(MXW01Command::getStatus()), status,
                              "Printing Shopping list: 1000 rows at intensity 100, printhead 30 °C",
                              "→ " + frame(MXW01Command::printIntensity(100)),
                              "→ " + frame(MXW01Command::print(1001, MXW01Command::PrintMode::monochrome)),
                              "← 22 21 A9 00 01 00 00 00 FF",
                              "→ AE03: 1001 rows of 48 bytes, 20-byte writes, 0 pauses for a full printer",
                              "→ " + frame(MXW01Command::flush()), "← 22 21 AA 00 01 00 00 00 FF", "Print complete"}));

    // The printer got the picture, bit for bit, after the blank row that leads every print.
    ASSERT_EQ(h.fake->printedRows().size(), 1001u);
    EXPECT_EQ(h.fake->printedRows().front(), Scanline::blank());
    EXPECT_TRUE(std::equal(job.rows.begin(), job.rows.end(), h.fake->printedRows().begin() + 1));
    EXPECT_EQ(h.fake->announcedLines(), 1001);
    EXPECT_EQ(h.fake->lostRows(), 0);

    EXPECT_LE(h.clock.now() - start, 60s);
    EXPECT_FALSE(h.connection->isPrinting());
    EXPECT_EQ(h.connection->printingAt(), std::nullopt);
}

} // namespace
