/*
 * Builds the text for each kind of print failure and tells faults of the job from faults met at
 * the printer. The constructor stores the text once, so a new kind needs a case in message() and,
 * if the job is to blame, a place in isJobProblem().
 */
#include "PrintRendering/PrintFailure.h"

#include "PrintRendering/PrintJob.h"

namespace quillop {

PrintFailure::PrintFailure(Kind kind, int rows, std::string name) : kind_(kind), rows_(rows), name_(std::move(name)) {
    // Kept as a member because what() is noexcept and returns a pointer that must outlive the
    // call. It comes after the fields that message() reads.
    what_ = message();
}

std::string PrintFailure::message() const {
    switch (kind_) {
    case Kind::tooLong:
        // 8 rows make a millimetre, and the division drops the rest: 8007 rows read as 1000 mm.
        return "The job is " + std::to_string(rows_) + " rows (" + std::to_string(rows_ / 8) + " mm); the limit is " +
               std::to_string(PrintJob::maxRows) + " rows.";
    case Kind::unknownPrinter:
        return "This Mac has no printer called " + name_ + ".";
    case Kind::nothingToPrint:
        return "There's nothing to print: the job is empty or all white.";
    case Kind::notConnected:
        return "The printer isn't connected. Is it switched on and nearby?";
    case Kind::refused:
        return "The printer refused the print request. Check the paper and the battery.";
    case Kind::lostConnection:
        return "The printer disconnected in the middle of the print.";
    case Kind::noCompletion:
        return "The printer never said the print finished. It may still have printed.";
    case Kind::noPaper:
        return "The printer is out of paper, or its lid is open.";
    case Kind::stoppedByPrinter:
        return "The printer stopped the print: it ran out of paper, or its lid was opened. Load paper, close the lid "
               "and print again.";
    case Kind::lostRows:
        return "The printer lost rows while its buffer was full. Send the print again.";
    }
    return {};
}

bool PrintFailure::isJobProblem() const {
    // PrintJob::problem() finds two of these from the rows alone, before any printer is involved.
    return kind_ == Kind::tooLong || kind_ == Kind::unknownPrinter || kind_ == Kind::nothingToPrint;
}

} // namespace quillop
