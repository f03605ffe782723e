#include "PrintHistory/PrintHistory.h"
#include "Runtime/VirtualClock.h"
#include "StoreTesting.h"
#include "support/TaskTesting.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

using Outcome = HistoryEntry::Outcome;

// A send step that takes its time on the clock and then ends as told.
QCoro::Task<void> sendAfter(VirtualClock& clock, Duration delay, std::exception_ptr failure, int* calls) {
    ++*calls;
    co_await clock.sleep(delay);
    if (failure) std::rethrow_exception(failure);
}

class PrintAndRecord : public ::testing::Test {
protected:
    PrintHistory::SendStep sendStep(std::exception_ptr failure = {}) {
        return [this, failure] { return sendAfter(clock, 2500ms, failure, &sends); };
    }

    PrintOutcome print(const PrintJob& job, bool simulate, std::exception_ptr failure = {}) {
        return runVirtual(clock, history.print(job, printer, simulate, Outcome::printed(), sendStep(failure))).outcome;
    }

    // Runs a print that must throw, and answers what it threw.
    template <typename Error> Error failedPrint(const PrintJob& job, bool simulate, std::exception_ptr failure = {}) {
        try {
            print(job, simulate, failure);
        } catch (const Error& error) {
            return error;
        }
        throw std::logic_error("the print did not throw the expected error");
    }

    QTemporaryDir dir;
    VirtualClock clock{Date(std::chrono::seconds(1'738'314'900))};
    PrintHistory history{dir.path(), clock};
    std::optional<HistoryEntry::Printer> printer =
        HistoryEntry::Printer{"6F9619FF-8B86-D011-B42D-00C04FC964FF", "Desk"};
    int sends = 0;
};

TEST_F(PrintAndRecord, SimulationRecordsWithoutSending) {
    EXPECT_EQ(print(jobOf(1), true), PrintOutcome::simulated);
    EXPECT_EQ(sends, 0);
    ASSERT_EQ(history.entries().size(), 1u);
    EXPECT_EQ(history.entries()[0].outcome, Outcome::simulated());
    EXPECT_EQ(history.entries()[0].printer, printer);
    EXPECT_EQ(history.entries()[0].date, clock.date());
}

// In simulation the history is the print's only output: a print that cannot be saved there has failed, with
// the reason. A print that reached a printer stands, recorded or not.
TEST_F(PrintAndRecord, ASimulatedPrintThatCannotBeSavedFails) {
    // No folder to write into, even for a user whom permissions do not stop.
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    writeBytes(dir.path(), "not a folder");
    const HistorySaveFailure failure = failedPrint<HistorySaveFailure>(jobOf(1), true);
    EXPECT_TRUE(std::string(failure.what()).starts_with("Couldn't save the print to History: ")) << failure.what();
    EXPECT_GT(std::string(failure.what()).size(), std::string("Couldn't save the print to History: ").size() + 1);
    EXPECT_TRUE(history.entries().empty());

    // Printed on paper, it stands, and says why History doesn't have it.
    const PrintHistory::Printed printed =
        runVirtual(clock, history.print(jobOf(2), printer, false, Outcome::printed(), sendStep()));
    EXPECT_EQ(printed.outcome, PrintOutcome::printed);
    ASSERT_TRUE(printed.notRecorded);
    EXPECT_FALSE(printed.notRecorded->empty());
    EXPECT_TRUE(history.entries().empty());
}

TEST_F(PrintAndRecord, RecordsTheSuccessOutcomeWhenTheSendStepEnds) {
    const Date start = clock.date();
    const PrintOutcome outcome =
        runVirtual(clock, history.print(jobOf(1), printer, false, Outcome::sent(), sendStep())).outcome;
    EXPECT_EQ(outcome, PrintOutcome::printed);
    EXPECT_EQ(sends, 1);
    ASSERT_EQ(history.entries().size(), 1u);
    EXPECT_EQ(history.entries()[0].outcome, Outcome::sent());
    // Dated when the send step ended, in whole seconds.
    EXPECT_EQ(history.entries()[0].date, start + 2s);
}

TEST_F(PrintAndRecord, RecordsAPrinterFailureAndThrowsItOn) {
    const PrintFailure noPaper(PrintFailure::Kind::noPaper);
    EXPECT_EQ(failedPrint<PrintFailure>(jobOf(1), false, std::make_exception_ptr(noPaper)), noPaper);
    ASSERT_EQ(history.entries().size(), 1u);
    EXPECT_EQ(history.entries()[0].outcome, Outcome::failed("The printer is out of paper, or its lid is open."));

    // Errors of other kinds are recorded with their own text.
    const auto other = std::make_exception_ptr(std::runtime_error("The adapter went away."));
    EXPECT_STREQ(failedPrint<std::runtime_error>(jobOf(2), false, other).what(), "The adapter went away.");
    EXPECT_EQ(history.entries()[0].outcome, Outcome::failed("The adapter went away."));
}

TEST_F(PrintAndRecord, FaultsOfTheJobAreNotRecorded) {
    const PrintJob blank{"Blank", std::vector<Scanline>(10), PrintSource::api, std::nullopt, std::nullopt};
    for (bool simulate : {false, true})
        EXPECT_EQ(failedPrint<PrintFailure>(blank, simulate).kind(), PrintFailure::Kind::nothingToPrint);
    const PrintFailure unknown = PrintFailure::unknownPrinter("Attic");
    EXPECT_EQ(failedPrint<PrintFailure>(jobOf(1), false, std::make_exception_ptr(unknown)), unknown);
    EXPECT_EQ(sends, 1);
    EXPECT_TRUE(history.entries().empty());
    EXPECT_TRUE(pngFiles(dir.path()).isEmpty());
}

TEST_F(PrintAndRecord, PrintsInFlightAreRecordedInTheOrderTheyEnd) {
    int slowSends = 0;
    auto slow = history.print(jobOf(1, "Slow"), printer, false, Outcome::printed(),
                              [&] { return sendAfter(clock, 10s, {}, &slowSends); });
    const auto fast = print(jobOf(2, "Fast"), false);
    EXPECT_EQ(fast, PrintOutcome::printed);
    EXPECT_EQ(runVirtual(clock, std::move(slow)).outcome, PrintOutcome::printed);
    ASSERT_EQ(history.entries().size(), 2u);
    EXPECT_EQ(history.entries()[0].title, "Slow");
    EXPECT_EQ(history.entries()[1].title, "Fast");
}

} // namespace
