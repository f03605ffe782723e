/*
 * Runs one check-in from start to end: it lists the printers, asks the hub for work, brings the
 * nudge listener into step, tells the application about waiting prints, then takes the ready
 * prints one at a time through claim, printing and report. Printer operations and event callbacks
 * run on the application's thread through callOn or tell, and the agent's own members are touched
 * on the agent's. A HubError from the check or from a claim becomes a CheckIn value that ends the
 * run, while one from a report is dropped.
 */
#include "PrintHub/HubAgent.h"

#include "PrintRendering/PrintFailure.h"
#include "PrintRendering/RowImage.h"
#include "Runtime/CallOn.h"

#include <algorithm>

namespace quillop {

namespace {

// A report that fails is not worth more than the print it reports: the check-in goes on.
QCoro::Task<> reportQuietly(HubClient client, std::string id, HubOutcome outcome, std::optional<std::string> error) {
    try {
        auto reporting = client.report(std::move(id), outcome, std::move(error));
        co_await reporting;
    } catch (const HubError&) {
    }
}

// How a claim ended: the picture, or the error to act on.
struct Claim {
    std::optional<HubBytes> picture;
    std::optional<HubError> error;
};

// Turns the thrown error into a value, so the caller can branch on it outside a handler. Exactly
// one of the two members is set.
QCoro::Task<Claim> claimPrint(HubClient client, std::string id) {
    try {
        auto claiming = client.claim(std::move(id));
        HubBytes picture = co_await claiming;
        co_return Claim{std::move(picture), std::nullopt};
    } catch (const HubError& error) {
        co_return Claim{std::nullopt, error};
    }
}

// How a print ended at the printer: its outcome, or the failure's text and whether it lay with the job
// rather than the printer.
struct Printing {
    std::optional<PrintOutcome> outcome;
    std::string error;
    bool jobProblem = false;
};

// On the application's thread.
QCoro::Task<Printing> printJob(std::shared_ptr<HubPrinter> printer, PrintJob job) {
    Printing result;
    try {
        auto printing = printer->print(std::move(job));
        PrintOutcome outcome = co_await printing;
        result.outcome = outcome;
    } catch (const PrintFailure& failure) {
        result.error = failure.message();
        result.jobProblem = failure.isJobProblem();
    } catch (const std::exception& error) {
        // jobProblem stays false here, so an unknown failure counts against the printer, not the
        // job.
        result.error = error.what();
    }
    co_return result;
}

PrintJob jobFor(const HubPrint& print, std::vector<Scanline> rows) {
    PrintJob job;
    job.title = PrintJob::boundedText(print.title.value_or("Print"));
    job.rows = std::move(rows);
    job.source = PrintSource::hub;
    job.sender = PrintJob::boundedText(print.fromLine());
    // Left unset when the print names no printer.
    if (print.printer) job.printer = print.printer->id;
    return job;
}

} // namespace

QCoro::Task<CheckIn> HubAgent::checkIn() {
    const HubClient& client = setup_.client;
    std::shared_ptr<HubPrinter> printer = setup_.printer;
    // The application is asked on its thread; the agent's client completes on the agent's, like every task.
    auto listing = callOn(application(), [printer] { return printer->printers(); });
    std::vector<HubListedPrinter> printers = co_await listing;

    std::optional<HubCheck> answer;
    std::optional<HubError> failure;
    try {
        QCoro::Task<HubCheck> checking = client.check(setup_.appVersion, std::move(printers));
        HubCheck check = co_await checking;
        answer = std::move(check);
    } catch (const HubError& error) {
        failure = error;
    }
    if (failure) {
        if (failure->kind() == HubError::Kind::unlinked) co_return CheckIn{CheckIn::Unlinked{}};
        co_return CheckIn{CheckIn::Failed{failure->message()}};
    }
    // Checked before the rest of the answer is used: after a move nothing is claimed, and the
    // listener and knownWaiting_ stay as they were.
    if (answer->movedTo) co_return CheckIn{CheckIn::Moved{*answer->movedTo}};

    QCoro::Task<> listened = listen(answer->mqtt);
    co_await listened;

    // Waiting prints: those not seen at the previous successful check-in are new.
    std::vector<HubPrint> fresh;
    // With a and b known and b and c now waiting, only c is fresh, and the known set becomes b and
    // c. The set is replaced rather than added to, so a print that leaves the list and comes back
    // counts as new again.
    for (const HubPrint& print : answer->waiting)
        if (!knownWaiting_.contains(print.id)) fresh.push_back(print);
    knownWaiting_.clear();
    for (const HubPrint& print : answer->waiting) knownWaiting_.insert(print.id);
    HubEvent waiting{HubEvent::Waiting{answer->waiting, std::move(fresh)}};
    auto toldWaiting = tell([this, waiting] { return setup_.onEvent(waiting); });
    co_await toldWaiting;

    // An empty list is still passed on; only a missing one is skipped.
    if (answer->otherPrinters) {
        HubEvent others{HubEvent::OtherPrinters{*answer->otherPrinters}};
        auto toldOthers = tell([this, others] { return setup_.onEvent(others); });
        co_await toldOthers;
    }

    // left counts prints held back before their claim and those that failed at the printer. Prints
    // that are gone, have no printer any more, can't be read or fail through their own fault count
    // in neither number.
    int printed = 0;
    int left = 0;
    // Printers whose print failed in this check-in take no more of its prints; the default printer's key is "".
    std::set<std::string> failedPrinters;
    for (const HubPrint& print : answer->ready) {
        const std::string key = print.printer ? print.printer->id : std::string();
        if (failedPrinters.contains(key)) {
            ++left;
            continue;
        }
        std::optional<std::string> printerId;
        if (print.printer) printerId = print.printer->id;
        auto asking = callOn(application(), [printer, printerId] { return printer->state(printerId); });
        HubPrinterState state = co_await asking;
        // Asked before the claim, so a busy printer leaves the print unclaimed for a later
        // check-in.
        if (state == HubPrinterState::notNow) {
            ++left;
            continue;
        }

        QCoro::Task<Claim> claiming = claimPrint(client, print.id);
        Claim claim = co_await claiming;
        if (claim.error) {
            // Only this print is lost, so the loop goes on. The other claim errors end the whole
            // check-in, and its result then doesn't carry the prints counted so far.
            if (claim.error->kind() == HubError::Kind::gone) continue;
            if (claim.error->kind() == HubError::Kind::unlinked) co_return CheckIn{CheckIn::Unlinked{}};
            co_return CheckIn{CheckIn::Failed{claim.error->message()}};
        }

        // Acted on only after the claim has succeeded, so the outcome is reported for a print this
        // Mac has taken.
        if (state == HubPrinterState::gone) {
            const std::string name = print.printer ? print.printer->name : "its printer";
            QCoro::Task<> reported = reportQuietly(client, print.id, HubOutcome::stopped,
                                                   "This Mac no longer has a printer called " + name + ".");
            co_await reported;
            continue;
        }

        std::optional<std::vector<Scanline>> rows = RowImage::rows(*claim.picture);
        if (!rows) {
            QCoro::Task<> reported =
                reportQuietly(client, print.id, HubOutcome::failed, "The Mac couldn't read the print's picture.");
            co_await reported;
            continue;
        }

        // The job is built on the agent's thread, when the lambda is made, and then moved into the
        // call; print and claim are not touched from the other thread.
        auto printingTask = callOn(application(), [printer, job = jobFor(print, std::move(*rows))]() mutable {
            return printJob(printer, std::move(job));
        });
        Printing printing = co_await printingTask;
        if (printing.outcome) {
            const bool simulated = *printing.outcome == PrintOutcome::simulated;
            QCoro::Task<> reported =
                reportQuietly(client, print.id, simulated ? HubOutcome::simulated : HubOutcome::printed, std::nullopt);
            co_await reported;
            ++printed;
            HubEvent printedEvent{HubEvent::Printed{print, simulated}};
            auto toldPrinted = tell([this, printedEvent] { return setup_.onEvent(printedEvent); });
            co_await toldPrinted;
        } else {
            QCoro::Task<> reported = reportQuietly(client, print.id, HubOutcome::failed, printing.error);
            co_await reported;
            // A fault of the job itself says nothing about the printer.
            if (!printing.jobProblem) {
                // With two ready prints for the same printer, a printer fault on the first adds
                // one to left, and the second is skipped unclaimed and adds another.
                failedPrinters.insert(key);
                ++left;
            }
        }
    }
    co_return CheckIn{CheckIn::Done{printed, left, int(answer->waiting.size())}};
}

} // namespace quillop
