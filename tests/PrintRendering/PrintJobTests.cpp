/*
 * Checks a print job's validation, length and equality, the wording of print failures, and the raw
 * strings of print sources and outcomes. Most tests build their jobs through jobOf, which repeats
 * one row, so a case comes down to a row count and whether there is ink. problem() reports a
 * failure as an optional value and validate() throws it; the validation test runs both on the same
 * jobs and expects them to agree. Failures are compared as values, including the row count or
 * printer name they carry.
 */
#include "PrintRendering/PrintJob.h"

#include <gtest/gtest.h>

using namespace quillop;

namespace {

// A single dot at column 10 is enough to make a row count as ink.
const Scanline inked([](int x) { return x == 10; });

// Leaves both optional fields absent, so a test can set one on a copy and see that equality
// notices. A count of 0 gives a job without rows.
PrintJob jobOf(std::size_t count, const Scanline& row) {
    return PrintJob{"t", std::vector<Scanline>(count, row), PrintSource::menu, std::nullopt, std::nullopt};
}

TEST(PrintJob, ValidationOrder) {
    struct Case {
        const char* name;
        PrintJob job;
        std::optional<PrintFailure> expected;
    };
    // The ink sits in row 9000, so a check that gave up scanning at the 8000-row limit would take
    // this job for blank and report nothingToPrint in place of tooLong.
    std::vector<Scanline> blanksThenInk(9000, Scanline::blank());
    blanksThenInk.back() = inked;
    const Case cases[] = {
        {"no rows", jobOf(0, inked), PrintFailure(PrintFailure::Kind::nothingToPrint)},
        {"9000 blank rows: nothing to print before too long", jobOf(9000, Scanline::blank()),
         PrintFailure(PrintFailure::Kind::nothingToPrint)},
        {"8000 rows with ink", jobOf(8000, inked), std::nullopt},
        {"8001 rows with ink", jobOf(8001, inked), PrintFailure::tooLong(8001)},
        {"ink only in the last of 9000", PrintJob{"t", blanksThenInk, PrintSource::api, {}, {}},
         PrintFailure::tooLong(9000)},
        {"one row", jobOf(1, inked), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.job.problem(), c.expected) << c.name;
        // With a failure expected, validate() must throw the same value that problem() returned.
        // Returning normally reaches ADD_FAILURE, which records the case and lets the loop go on.
        if (c.expected) {
            try {
                c.job.validate();
                ADD_FAILURE() << c.name << ": validate did not throw";
            } catch (const PrintFailure& failure) {
                EXPECT_EQ(failure, *c.expected) << c.name;
            }
        } else {
            EXPECT_NO_THROW(c.job.validate()) << c.name;
        }
    }
}

TEST(PrintJob, Millimetres) {
    // Eight rows make one millimetre: 8007 / 8 = 1000.875, which a double holds exactly.
    EXPECT_DOUBLE_EQ(jobOf(8007, inked).millimeters(), 1000.875);
    EXPECT_DOUBLE_EQ(jobOf(0, inked).millimeters(), 0.0);
}

TEST(PrintJob, EqualityComparesEveryField) {
    PrintJob a = jobOf(2, inked);
    PrintJob b = a;
    EXPECT_EQ(a, b);
    b.sender = "Ann";
    EXPECT_NE(a, b);
    b = a;
    b.printer = "";
    EXPECT_NE(a, b) << "absent and present-but-empty differ";
    b = a;
    // The row count stays at 2, so the difference can be found only by comparing the rows'
    // contents.
    b.rows[1] = Scanline::blank();
    EXPECT_NE(a, b);
}

TEST(PrintFailure, MessagesWordForWord) {
    using K = PrintFailure::Kind;
    struct Case {
        PrintFailure failure;
        const char* message;
        bool jobProblem;
    };
    // The millimetres in the message are cut off, not rounded: 8001 rows are 1000.125 mm and 8007
    // rows are 1000.875 mm, yet both read 1000. The printer name goes in unchanged, so a name
    // ending in a full stop gives two. isJobProblem() is true for the failures that lie in the job
    // itself and false for those that come from the printer or the connection.
    const Case cases[] = {
        {PrintFailure::tooLong(8001), "The job is 8001 rows (1000 mm); the limit is 8000 rows.", true},
        {PrintFailure::tooLong(8007), "The job is 8007 rows (1000 mm); the limit is 8000 rows.", true},
        {PrintFailure::unknownPrinter("Desk 2. Left."), "This Mac has no printer called Desk 2. Left..", true},
        {PrintFailure(K::nothingToPrint), "There's nothing to print: the job is empty or all white.", true},
        {PrintFailure(K::notConnected), "The printer isn't connected. Is it switched on and nearby?", false},
        {PrintFailure(K::refused), "The printer refused the print request. Check the paper and the battery.", false},
        {PrintFailure(K::lostConnection), "The printer disconnected in the middle of the print.", false},
        {PrintFailure(K::noCompletion), "The printer never said the print finished. It may still have printed.", false},
        {PrintFailure(K::noPaper), "The printer is out of paper, or its lid is open.", false},
        {PrintFailure(K::stoppedByPrinter),
         "The printer stopped the print: it ran out of paper, or its lid was opened. Load paper, close the lid and "
         "print again.",
         false},
        {PrintFailure(K::lostRows), "The printer lost rows while its buffer was full. Send the print again.", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.failure.message(), c.message);
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
        // addresses.
        EXPECT_STREQ(c.failure.what(), c.message);
        EXPECT_EQ(c.failure.isJobProblem(), c.jobProblem) << c.message;
    }
}

TEST(PrintFailure, EqualityLooksAtPayloads) {
    EXPECT_EQ(PrintFailure::tooLong(9000), PrintFailure::tooLong(9000));
    EXPECT_NE(PrintFailure::tooLong(9000), PrintFailure::tooLong(9001));
    EXPECT_NE(PrintFailure::unknownPrinter("a"), PrintFailure::unknownPrinter("b"));
    EXPECT_NE(PrintFailure(PrintFailure::Kind::refused), PrintFailure(PrintFailure::Kind::noPaper));
}

TEST(PrintSourceAndOutcome, RawValuesRoundTripAndAreCaseSensitive) {
    for (auto source :
         {PrintSource::menu, PrintSource::api, PrintSource::airPrint, PrintSource::hub, PrintSource::shortcuts})
        EXPECT_EQ(printSourceFromRaw(rawValue(source)), source);
    EXPECT_EQ(rawValue(PrintSource::airPrint), "airPrint");
    // Unknown text gives an empty optional, not a fallback source, and a different capital is
    // enough to make it unknown.
    EXPECT_FALSE(printSourceFromRaw("AirPrint").has_value());
    EXPECT_FALSE(printSourceFromRaw("").has_value());
    EXPECT_EQ(printOutcomeFromRaw("printed"), PrintOutcome::printed);
    EXPECT_EQ(printOutcomeFromRaw("simulated"), PrintOutcome::simulated);
    EXPECT_FALSE(printOutcomeFromRaw("sent").has_value());
    EXPECT_EQ(rawValue(PrintOutcome::simulated), "simulated");
}

} // namespace
