#include "PrintHistory/PrintHistory.h"

#include "Runtime/CallOn.h"
#include "Runtime/Contract.h"

#include <QPointer>

#include <exception>

namespace quillop {

namespace {

// The text recorded for a print that failed; none for the faults of the job itself, which never reached a
// printer and are not recorded.
std::optional<std::string> recordedFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const PrintFailure& failure) {
        if (failure.isJobProblem()) return std::nullopt;
        return failure.message();
    } catch (const std::exception& other) {
        return std::string(other.what());
    } catch (...) {
        return std::string("The print failed for an unknown reason.");
    }
}

} // namespace

QCoro::Task<PrintHistory::Printed> PrintHistory::print(PrintJob job, std::optional<HistoryEntry::Printer> printer,
                                                       bool simulate, HistoryEntry::Outcome successOutcome,
                                                       SendStep send) {
    // The store may go away while the send step runs; then the print's result still stands, unrecorded.
    QUILLOP_REQUIRE(isMainThread(), "the history is kept on the main thread");
    QPointer<PrintHistory> self(this);

    std::exception_ptr error;
    try {
        job.validate();
    } catch (...) {
        error = std::current_exception();
    }

    if (!error && simulate) {
        // Simulated, the history is all the print gives: a print that is not saved there has failed.
        if (!self) throw HistorySaveFailure("History is gone.");
        std::variant<HistoryEntry, std::string> recorded =
            self->recordEntry(job, HistoryEntry::Outcome::simulated(), printer, self->clock_.date());
        if (auto* reason = std::get_if<std::string>(&recorded)) throw HistorySaveFailure(*reason);
        co_return Printed{PrintOutcome::simulated, std::nullopt};
    }

    if (!error) {
        try {
            co_await send();
        } catch (...) {
            error = std::current_exception();
        }
    }

    if (!error) {
        std::optional<std::string> notRecorded = "History is gone.";
        if (self) {
            std::variant<HistoryEntry, std::string> recorded =
                self->recordEntry(job, successOutcome, printer, self->clock_.date());
            if (auto* reason = std::get_if<std::string>(&recorded))
                notRecorded = std::move(*reason);
            else
                notRecorded.reset();
        }
        co_return Printed{PrintOutcome::printed, std::move(notRecorded)};
    }

    if (const auto text = recordedFailureText(error); text && self)
        self->record(job, HistoryEntry::Outcome::failed(*text), printer, self->clock_.date());
    std::rethrow_exception(error);
}

} // namespace quillop
