// What the connection makes of each notification: its log line, the stored status, and the in-print intensity
// following.
#include "PrinterHarness.h"

#include "PrinterProtocol/HexBytes.h"
#include "PrinterProtocol/MXW01Command.h"
#include "PrinterProtocol/Packet.h"
#include "PrinterProtocol/PrintheadHeat.h"

#include "PrinterProtocol/ProtocolTesting.h"

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

// Each case gets a freshly linked connection, so no state carries over from one notification to
// the next.
TEST(ReplyDispatch, LogLinesByKindOfNotification) {
    struct Case {
        const char* bytes;
        std::vector<std::string> lines;
    };
    // In 22 21 AE 00 01 00 10 70 FF the length field 01 00 is little-endian 1, so the payload is
    // the single byte 10. With the same command, payload 00 logs nothing and 01 is logged as a
    // plain reply.
    const Case cases[] = {
        // Not a frame.
        {"22 21 A1", {"← 22 21 A1  not a reply"}},
        {"23 21 A1 00 00 00", {"← 23 21 A1 00 00 00  not a reply"}},
        // Flow control: "emptied" is logged, "full" outside a print is dropped silently.
        {"22 21 AE 00 01 00 10 70 FF",
         {"← 22 21 AE 00 01 00 10 70 FF  the printer emptied its buffer: rows sent while it was full are lost"}},
        {"22 21 AE 00 01 00 00 00 FF", {}},
        // Another first byte under AE is an ordinary reply.
        {"22 21 AE 00 01 00 01 07 FF", {"← 22 21 AE 00 01 00 01 07 FF"}},
        // A print-end notice with no print awaiting it.
        {"22 21 AA 00 01 00 FF F3 FF", {"← 22 21 AA 00 01 00 FF F3 FF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        PrinterHarness h;
        h.link();
        // Taken after linking, so that only the lines the notification adds are compared.
        const std::size_t from = h.log.size();
        h.fake->notifyRaw(bytesFromHex(c.bytes));
        h.runFor(10ms);
        EXPECT_EQ(std::vector<std::string>(h.log.begin() + std::ptrdiff_t(from), h.log.end()), c.lines);
    }
}

// Counts two things apart: onStatus runs for each status that can be read, statusChanged only when
// it differs from the stored one.
TEST(ReplyDispatch, StatusIsStoredAndReportedEveryTime) {
    PrinterHarness h;
    int reports = 0;
    int changes = 0;
    // Both counters are hooked up before link(), because linking brings in the first status and
    // that one has to be counted.
    h.connection->onStatus = [&](PrinterConnection&) { ++reports; };
    QObject::connect(h.connection.get(), &PrinterConnection::statusChanged, [&] { ++changes; });
    h.link();
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(changes, 1);

    // The same status again: reported, not a change.
    h.connection->requestStatus();
    h.runFor(10ms);
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(changes, 1);

    // Too short to be a status: stored nowhere, reported to nobody.
    h.fake->notify(MXW01Command::ID::getStatus, {0, 0, 0, 80});
    // Four payload bytes are fewer than the eight PrinterStatus::fromPayload needs.
    h.runFor(10ms);
    EXPECT_EQ(reports, 2);

    // Two fields differ in the next status, yet it counts as one change: changes goes from 1 to 2.
    h.fake->behaviour.temperature = 45;
    h.fake->behaviour.problemCode = 4;
    h.connection->requestStatus();
    h.runFor(10ms);
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(h.connection->status()->temperature, 45);
    EXPECT_EQ(h.connection->status()->problem, PrinterStatus::Problem::overheated());
}

// The same problem code is sent twice. Soon after the print the status is stored without its
// problem; once the window has passed it is stored with it.
TEST(ReplyDispatch, ProblemFlagIgnoredForThreeSecondsAfterACompletedPrint) {
    PrinterHarness h;
    h.link();
    EXPECT_EQ(h.print(patternJob(10)), std::nullopt);
    h.fake->behaviour.problemCode = 1;

    h.connection->requestStatus();
    h.runFor(1s);
    EXPECT_TRUE(h.logged("Ignoring the problem flag in the status straight after a print"));
    EXPECT_EQ(h.connection->status()->problem, std::nullopt);

    // With the 1 s already run, the second request goes out about 4 s after the print, outside the
    // three-second window.
    h.runFor(3s);
    h.connection->requestStatus();
    h.runFor(10ms);
    EXPECT_EQ(h.connection->status()->problem, PrinterStatus::Problem::noPaper());
}

// With no end notice from the fake, a status is what has to end the wait for completion in the
// first case.
TEST(ReplyDispatch, OutOfPaperWhileAwaitingTheEndStopsThePrint) {
    struct Case {
        const char* name;
        bool finishedFirst;
        std::optional<PrintFailure::Kind> failure;
    };
    const Case cases[] = {
        // The printer stands by out of paper, and never says the print ended.
        {"out of paper", false, PrintFailure::Kind::stoppedByPrinter},
        // A finished notice came first and wins.
        {"finished, then out of paper", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterHarness h;
        h.link();
        h.fake->behaviour.reportsPrintEnd = false;
        h.fake->onRow = [&h, &c](int index) {
            if (index != 10) return;
            // The delay puts the status after the row transfer, while the print is awaiting its
            // end. Out of paper during the transfer would be a different case.
            h.clock.callAfter(500ms, [&h, &c] {
                h.fake->behaviour.problemCode = 1;
                // The notice has to go out before the status request. The print then counts as
                // finished when the flag arrives, so neither of the two lines below is logged.
                if (c.finishedFirst) h.fake->endPrint(PrintEnd::finished);
                h.connection->requestStatus();
            });
        };
        const auto failure = h.print(patternJob(10));
        EXPECT_EQ(failure ? std::optional(failure->kind()) : std::nullopt, c.failure);
        EXPECT_EQ(h.logged("The printer says it's out of paper"), !c.finishedFirst);
        EXPECT_EQ(h.logged("The printer stopped the print after the last row was sent"), !c.finishedFirst);
    }
}

// Runs a print of `rows` rows and calls `during` once, `after` past the start of the row transfer.
void duringPrint(PrinterHarness& h, int rows, Duration after, std::function<void()> during) {
    // The signal also fires when printingAt is cleared, hence the check. The handler stays
    // connected after this function returns, so a second print on the same harness would call
    // `during` again; use it once per harness.
    QObject::connect(h.connection.get(), &PrinterConnection::printingAtChanged, [&h, after, during] {
        if (h.connection->printingAt() && h.connection->isPrinting()) h.clock.callAfter(after, during);
    });
    EXPECT_EQ(h.print(patternJob(rows)), std::nullopt);
}

// The print starts at intensity 100, so 96 is 4 away and stays below the threshold, while 95 is 5
// away and is sent.
TEST(ReplyDispatch, IntensityFollowingThresholdAndTiming) {
    struct Case {
        const char* name;
        int setTo;
        Duration after;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {"4 away changes nothing", 96, 1s, std::nullopt},
        {"5 away adjusts", 95, 1s, "Intensity 95 during the print, 1 s in, about 0 cm along, printhead 30 °C"},
        {"3 s in is 1 cm", 50, 3s + 10ms, "Intensity 50 during the print, 3 s in, about 1 cm along, printhead 30 °C"},
        {"4 s in rounds 1.5 cm up", 50, 4s + 10ms,
         "Intensity 50 during the print, 4 s in, about 2 cm along, printhead 30 °C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterHarness h;
        h.adjustIntensityDuringPrint = true;
        h.link();
        // 2500 rows keep the print running past the latest change, just over 4 s in; a change
        // after the end would log no such line.
        duringPrint(h, 2500, c.after, [&h, to = c.setTo] { h.connection->setIntensity(to); });
        const auto lines = h.linesStartingWith("Intensity ");
        // Comparing the whole list also shows that one call gives no more than one adjustment.
        EXPECT_EQ(lines, c.line ? std::vector<std::string>{*c.line} : std::vector<std::string>{});
    }
}

// Setting 100 over 100 is no change, so intensityChanged stays silent. The value sent still has to
// follow the head: the print starts with 100 derated for 30 °C, which is 92, and by then the head
// is at 70 °C.
TEST(ReplyDispatch, SameIntensityAgainStillReDerates) {
    PrinterHarness h(KeptPrinters::Kind::bluetooth, 100, true);
    h.link();
    int intensitySignals = 0;
    QObject::connect(h.connection.get(), &PrinterConnection::intensityChanged, [&] { ++intensitySignals; });
    // The printhead warms mid-print; the status that says so arrives while the setting is still off.
    duringPrint(h, 1000, 500ms, [&h] {
        h.fake->behaviour.temperature = 70;
        h.connection->requestStatus();
        // The status has to be in before the setting is turned on. Otherwise the status could make
        // the adjustment itself, and the test would not show that setIntensity() does.
        h.clock.callAfter(100ms, [&h] {
            h.adjustIntensityDuringPrint = true;
            h.connection->setIntensity(100);
        });
    });
    EXPECT_EQ(intensitySignals, 0);
    const auto lines = h.linesStartingWith("Intensity ");
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 matches only a prefix, which leaves the seconds and centimetres in the
    // rest of the line unchecked.
    EXPECT_EQ(lines[0].rfind("Intensity " + std::to_string(PrintheadHeat::derated(100, 70)) + " during the print, ", 0),
              0u);
    EXPECT_EQ(h.fake->intensity(), PrintheadHeat::derated(100, 70));
}

// With no print running, both setters only change what the connection keeps. effectiveIntensity()
// shows that they took effect, using the 30 °C from the status read while linking.
TEST(ReplyDispatch, IntensityOutsideAPrintSendsNothing) {
    PrinterHarness h;
    h.adjustIntensityDuringPrint = true;
    h.link();
    // Counted after link(), so that writes made while linking don't matter.
    const std::size_t writes = h.fake->writes().size();
    h.connection->setIntensity(40);
    h.connection->setLighterWhenHot(true);
    h.runFor(10ms);
    EXPECT_EQ(h.fake->writes().size(), writes);
    EXPECT_EQ(h.connection->effectiveIntensity(), PrintheadHeat::derated(40, 30));
}

} // namespace
