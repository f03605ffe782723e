// The print sequence and the printer's own state: a hot printhead, the paper, and intensity changes mid-print.
#include "PrinterHarness.h"

#include "PrinterProtocol/HexBytes.h"
#include "PrinterProtocol/MXW01Command.h"
#include "PrinterProtocol/PrintheadHeat.h"

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;
using Kind = PrintFailure::Kind;

namespace {

// Counts the status requests among the writes from index `from` on. Row writes are sorted out
// first because they carry picture data, where the third byte is no command ID.
int statusRequestsFrom(const FakeMXW01Printer& fake, std::size_t from) {
    int count = 0;
    const auto& writes = fake.writes();
    for (std::size_t i = from; i < writes.size(); ++i)
        if (!writes[i].isRow && writes[i].bytes[2] == MXW01Command::ID::getStatus) ++count;
    return count;
}

// One row of the cooling table. An empty `lines` means that the print doesn't wait, and then no
// change of isCooling is expected either.
struct CoolingCase {
    const char* name;
    bool lighterWhenHot;
    int temperature;
    // The temperature the printhead falls to, and when.
    std::optional<std::pair<Duration, int>> cooledTo;
    std::vector<std::string> lines;
    std::string printingLine;
    // Bounds on the status requests sent during the print, as a range because the exact number at
    // the end of a long wait isn't fixed.
    int minStatusRequests;
    int maxStatusRequests;
};

// Covers the ways out of the wait: cooled down, waited for 120 s, or not waiting at all, because
// the setting is off or the reading isn't believed. The request counts fit one question at the
// start and one every 3 s: 5 over 12 s, about 41 over 120 s.
TEST(Printhead, CoolingTable) {
    const CoolingCase cases[] = {
        {"cools from 100 to 60",
         true,
         100,
         {{10s, 60}},
         {"Printhead 100 °C: waiting for it to cool to 65 °C", "Printhead cooled to 60 °C in 12 s"},
         "Printing Pattern: 10 rows at intensity 42, printhead 60 °C",
         5,
         5},
        {"still hot after 120 s",
         true,
         100,
         std::nullopt,
         {"Printhead 100 °C: waiting for it to cool to 65 °C",
          "Printhead still 100 °C after 120 s: printing anyway, lighter"},
         "Printing Pattern: 10 rows at intensity 0, printhead 100 °C",
         40,
         42},
        {"lighter when hot off",
         false,
         100,
         std::nullopt,
         {},
         "Printing Pattern: 10 rows at intensity 100, printhead 100 °C",
         1,
         1},
        {"an untrusted reading",
         true,
         121,
         std::nullopt,
         {},
         "Printing Pattern: 10 rows at intensity 100, printhead 121 °C",
         1,
         1},
    };
    for (const CoolingCase& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterHarness h(KeptPrinters::Kind::bluetooth, 100, c.lighterWhenHot);
        h.fake->behaviour.temperature = c.temperature;
        h.link();
        if (c.cooledTo) {
            const int to = c.cooledTo->second;
            // Set after link(), so the 10 s run from just before the print. The connection learns
            // of the fall only from the next status reply, which is why the log says 12 s and not
            // 10.
            h.clock.callAfter(c.cooledTo->first, [&h, to] { h.fake->behaviour.temperature = to; });
        }
        std::vector<bool> cooling;
        // Records each change of the signal. A wait must give exactly one true and one false, so a
        // state left on or switched twice shows.
        QObject::connect(h.connection.get(), &PrinterConnection::isCoolingChanged,
                         [&] { cooling.push_back(h.connection->isCooling()); });
        // Both marks are taken after the link set-up, whose own log lines and status requests
        // would otherwise be counted with the print's.
        const std::size_t logFrom = h.log.size();
        const std::size_t writesFrom = h.fake->writes().size();

        EXPECT_EQ(h.print(patternJob(10)), std::nullopt);

        const auto heatLines = h.linesStartingWith("Printhead ", logFrom);
        EXPECT_EQ(heatLines, c.lines);
        EXPECT_TRUE(h.logged(c.printingLine));
        EXPECT_EQ(cooling, c.lines.empty() ? std::vector<bool>{} : (std::vector<bool>{true, false}));
        const int requests = statusRequestsFrom(*h.fake, writesFrom);
        EXPECT_GE(requests, c.minStatusRequests);
        EXPECT_LE(requests, c.maxStatusRequests);
    }
}

// A paper report stops a print only for a limited time. The cases put that limit between 60 s and
// 130 s; past it the print goes ahead, so that an old report from a printer that has fallen silent
// doesn't block printing.
TEST(Printhead, OutOfPaperReportsStopThePrintOnlyWhileRecent) {
    struct Case {
        const char* name;
        Duration age;
        bool printerStillAnswers;
        // The kind of failure expected, or none when the print has to go through.
        std::optional<Kind> failure;
    };
    const Case cases[] = {
        {"asked afresh", 0s, true, Kind::noPaper},
        {"reported 60 s ago", 60s, false, Kind::noPaper},
        {"reported 130 s ago", 130s, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterHarness h;
        h.fake->behaviour.problemCode = 1;
        h.link();
        ASSERT_TRUE(h.connection->status() && h.connection->status()->isOutOfPaper());
        // Switched off only after link(), which needs the replies to record the paper problem.
        // From here on the report can only grow older.
        h.fake->behaviour.answersStatus = c.printerStillAnswers;
        h.runFor(c.age);
        const std::size_t writesFrom = h.fake->writes().size();

        const auto failure = h.print(patternJob(10, "Note"));
        // Reduces the result to its kind, so that a print that returned normally compares equal to
        // a case without a failure.
        EXPECT_EQ(failure ? std::optional(failure->kind()) : std::nullopt, c.failure);
        EXPECT_EQ(h.logged("Out of paper: not printing Note"), c.failure.has_value());
        // A stopped print never asks the printer to print.
        const auto& writes = h.fake->writes();
        const bool requested =
            std::any_of(writes.begin() + std::ptrdiff_t(writesFrom), writes.end(),
                        [](const auto& w) { return !w.isRow && w.bytes[2] == MXW01Command::ID::print; });
        EXPECT_EQ(requested, !c.failure.has_value());
        EXPECT_FALSE(h.connection->isPrinting());
    }
}

// A change made while rows are flowing has to wait for the end of a row, since a row may be split
// over several writes and a command between them would cut it in two.
TEST(Printhead, IntensityChangesDuringThePrintGoOutBetweenRows) {
    PrinterHarness h;
    h.adjustIntensityDuringPrint = true;
    // With 20-byte writes, a row of 48 bytes takes three: 20, 20 and 8. That makes a split row
    // possible and gives the divisor used below.
    h.fake->link.maximumWriteLength = 20;
    h.link();
    h.fake->onRow = [&](int index) {
        if (index != 200) return;
        // Two changes at once: only the later one goes to the printer.
        h.connection->setIntensity(50);
        h.connection->setIntensity(60);
    };
    const std::size_t writesFrom = h.fake->writes().size();
    EXPECT_EQ(h.print(patternJob(1000)), std::nullopt);

    const auto traffic = trafficSummary(h.fake->writes(), writesFrom);
    const std::string a2 = hexBytes(MXW01Command::printIntensity(60).packet().bytes());
    // status, intensity 100, print request, rows, intensity 60 at a row boundary, rows, flush.
    ASSERT_EQ(traffic.size(), 7u);
    EXPECT_EQ(traffic[4], a2);
    // Skips "rows " and reads the count. The write sizes differ, so the entry continues with a
    // list of them, and stoi stops at the space before it.
    const int before = std::stoi(traffic[3].substr(5));
    EXPECT_EQ(before % 3, 0) << "the change must not split a row";
    EXPECT_EQ(traffic[6], hexBytes(MXW01Command::flush().packet().bytes()));
    EXPECT_EQ(h.fake->intensity(), 60);
    // Both changes are logged although only the second was sent: the log follows the calls, the
    // traffic follows the last value.
    const auto lines = h.linesStartingWith("Intensity ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Intensity 50 during the print, ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("Intensity 60 during the print, ", 0), 0u);
    EXPECT_NE(lines[1].find(" cm along, printhead 30 °C"), std::string::npos);
}

// Changes the intensity on the very last row write, when no row boundary is left to carry the
// command. It still has to go out, between the rows and the flush.
TEST(Printhead, IntensityPendingAfterTheLastRowGoesOutBeforeTheSummary) {
    PrinterHarness h;
    h.adjustIntensityDuringPrint = true;
    h.link();
    const std::size_t logFrom = h.log.size();
    const std::size_t writesFrom = h.fake->writes().size();
    const int rowWritesBefore = 0;
    h.fake->onRowWrite = [&](int count) {
        // The ten-row job goes out as eleven row writes of 48 bytes, so the eleventh is the last.
        if (count == rowWritesBefore + 11) h.connection->setIntensity(20);
    };
    EXPECT_EQ(h.print(patternJob(10)), std::nullopt);

    const auto traffic = trafficSummary(h.fake->writes(), writesFrom);
    const std::string a2 = hexBytes(MXW01Command::printIntensity(20).packet().bytes());
    // Status, intensity 100, print request, rows, intensity 20 and flush.
    ASSERT_EQ(traffic.size(), 6u);
    EXPECT_EQ(traffic[3], "rows 11x48");
    EXPECT_EQ(traffic[4], a2);
    // Sent before the summary line, not waiting for write space.
    const auto sentLine = std::find(h.log.begin() + std::ptrdiff_t(logFrom), h.log.end(), "→ " + a2);
    const auto summary = std::find(h.log.begin() + std::ptrdiff_t(logFrom), h.log.end(),
                                   "→ AE03: 11 rows of 48 bytes, 182-byte writes, 0 pauses for a full printer");
    ASSERT_NE(sentLine, h.log.end());
    ASSERT_NE(summary, h.log.end());
    EXPECT_LT(sentLine, summary);
    // Written while the link queue was full, and still carried: commands are never dropped.
    EXPECT_EQ(h.fake->intensity(), 20);
}

// With the setting off, a change made during the print leaves the running print alone but is
// remembered for the next one.
TEST(Printhead, NoIntensityFollowingWithoutTheSetting) {
    PrinterHarness h;
    h.link();
    h.fake->onRow = [&](int index) {
        if (index == 200) h.connection->setIntensity(50);
    };
    const std::size_t writesFrom = h.fake->writes().size();
    EXPECT_EQ(h.print(patternJob(1000)), std::nullopt);
    // Status, intensity, print request, rows and flush: one unbroken run of rows, with no second
    // intensity command.
    EXPECT_EQ(trafficSummary(h.fake->writes(), writesFrom).size(), 5u);
    EXPECT_TRUE(h.linesStartingWith("Intensity ").empty());
    // The next print goes out at the new intensity.
    EXPECT_EQ(h.print(patternJob(10)), std::nullopt);
    EXPECT_EQ(h.fake->intensity(), 50);
}

} // namespace
