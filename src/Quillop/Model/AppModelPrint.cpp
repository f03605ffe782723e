/*
 * Carries out one print from start to finish and tells the status line how it went. print() names
 * the job, looks up its printer, lets the history run the send step, then sets one message and
 * either returns the outcome or rethrows the failure. The model may be destroyed while the history
 * is awaited, so what follows the wait uses locals and a QPointer. print() does not ask
 * canPrint(); that is left to its callers. The printer slip is a rendered job sent the same way.
 */
#include "Quillop/Model/AppModel.h"

#include "PrintRendering/MarkdownLayout.h"
#include "PrinterProtocol/UUIDText.h"
#include "Runtime/CallOn.h"
#include "Runtime/Contract.h"

#include <QPointer>
#include <QString>
#include <QSysInfo>

#include <cmath>
#include <exception>

namespace quillop {

namespace {

// The words that name a print in the status line.
std::string printLabel(const PrintJob& job) {
    switch (job.source) {
    case PrintSource::menu:
        return job.title;
    case PrintSource::api:
        return job.title + " (API)";
    case PrintSource::airPrint:
        return job.title + " (AirPrint)";
    case PrintSource::hub:
        // Without a sender the label reads "Note (from the hub)"; with the sender "Office" it
        // reads "Note (Office)".
        return job.title + " (" + job.sender.value_or("from the hub") + ")";
    case PrintSource::shortcuts:
        return job.title + " (Shortcuts)";
    }
    // Reached for a source that no case names. As the switch has no default, a compiler can warn
    // when a new source is added.
    return job.title;
}

// Rethrows the held exception only to sort it by type, so error must not be null.
std::string failureMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const PrintFailure& failure) {
        return failure.message();
    } catch (const std::exception& other) {
        return other.what();
    } catch (...) {
        return "The print failed for an unknown reason.";
    }
}

// The history's send step: on the main thread, prints on the printer found, which it holds until the print
// ends; with none found the print cannot go anywhere.
QCoro::Task<> sendToPrinter(PrintJob job, std::shared_ptr<AppPrinter> printer) {
    QUILLOP_REQUIRE(isMainThread(), "the printers are reached on the main thread");
    // Comes up when the job named no printer and the lookup found none; print() turns away an
    // unknown id before this.
    if (!printer) throw PrintFailure(PrintFailure::Kind::notConnected);
    co_await printer->print(std::move(job));
}

} // namespace

// Eight rows make a millimetre: 100 rows are 12.5 mm and read "13 mm", while 3 rows (0.375 mm)
// read "0 mm".
std::string AppModel::lengthText(std::size_t rows) {
    // lround rounds halves away from zero: 4 rows (0.5 mm) give 1 mm.
    return std::to_string(std::lround(double(rows) * 0.125)) + " mm";
}

QCoro::Task<PrintOutcome> AppModel::print(PrintJob job) {
    QUILLOP_REQUIRE(isMainThread(), "prints are dispatched on the main thread");
    QPointer<AppModel> self(this);

    std::string label = printLabel(job);
    const std::string length = lengthText(job.rows.size());
    std::shared_ptr<AppPrinter> printer = printers_->printer(job.printer);
    std::optional<HistoryEntry::Printer> recorded;
    if (printer) {
        // The printer is named only where there is a choice: with one printer the label is
        // "Photo", with two or more "Photo on Desk".
        if (printers_->printers().size() >= 2) label += " on " + printer->name();
        recorded = HistoryEntry::Printer{uuidText(printer->id()), printer->name()};
    }

    std::exception_ptr error;
    std::optional<PrintOutcome> outcome;
    std::optional<std::string> notRecorded;
    // A problem in the job is reported ahead of an unknown printer, and neither reaches the
    // history. A job that names no printer goes on even when none was found.
    if (const auto problem = job.problem())
        error = std::make_exception_ptr(*problem);
    else if (job.printer && !printer)
        error = std::make_exception_ptr(PrintFailure::unknownPrinter(*job.printer));
    else {
        // The simulation switch as it is now: a later change does not affect this print.
        const bool simulating = simulate_;
        // The lambda is no coroutine itself: it passes copies into sendToPrinter()'s own frame, so
        // the job and the printer stay valid there through the wait.
        PrintHistory::SendStep send = [job, printer] { return sendToPrinter(job, printer); };
        try {
            PrintHistory::Printed done =
                co_await history_->print(job, recorded, simulating, HistoryEntry::Outcome::printed(), send);
            outcome = done.outcome;
            notRecorded = std::move(done.notRecorded);
        } catch (...) {
            error = std::current_exception();
        }
    }

    if (error) {
        // The message comes before the rethrow because printReported() drops the exception and
        // relies on it. The rethrow happens even when the model is gone, so an awaiting caller
        // still learns of the failure.
        if (self) self->setMessage(Message{"Couldn't print " + label + ". " + failureMessage(error), true});
        std::rethrow_exception(error);
    }
    if (self) {
        // A failed save is no failed print: the message is flagged as a failure's is, yet the
        // outcome is returned as usual.
        if (notRecorded)
            self->setMessage(Message{
                "Printed " + label + ", " + length + ". Couldn't save the print to History: " + *notRecorded, true});
        else if (*outcome == PrintOutcome::printed)
            self->setMessage(Message{"Printed " + label + ", " + length + ".", false});
        else
            self->setMessage(Message{"Simulated " + label + ", " + length + ": saved to History, not printed.", false});
    }
    co_return *outcome;
}

bool AppModel::canPrint(const AppPrinter* printer) const {
    if (!printer) return simulate_;
    // Simulating stands in for a printer that is missing or not ready, but not for a busy one:
    // while it prints, the answer is no either way.
    return (printer->isReady() || simulate_) && !printer->isPrinting();
}

std::string AppModel::computerName() {
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? std::string("this Mac") : name.toStdString();
}

std::string AppModel::printerSlipText(const std::string& owner, const std::string& printerName,
                                      const std::string& computer) {
    return "## " + owner + "\n### " + printerName + "\nKept by Quillop on " + computer +
           ". To rename it or let it go: Settings › Printers.";
}

// The printer must not be null. The job names it by id, so the slip comes out on this one even
// when another is the default. With no linked person, the computer's name stands in as the owner.
QCoro::Task<> AppModel::printPrinterSlip(std::shared_ptr<AppPrinter> printer) {
    const std::string computer = computerName();
    const std::string owner = linkedPersonName().value_or(computer);
    const MarkdownLayout layout{TextSize::small, false, 384};
    PrintJob job;
    job.title = "Printer slip";
    job.rows = layout.render(MarkdownDocument(printerSlipText(owner, printer->name(), computer))).rows(128);
    job.source = PrintSource::menu;
    job.printer = uuidText(printer->id());
    co_await printReported(std::move(job));
}

} // namespace quillop
