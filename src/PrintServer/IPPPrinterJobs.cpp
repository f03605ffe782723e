#include "PrintRendering/DocumentError.h"
#include "PrintRendering/DocumentPageBudget.h"
#include "PrintRendering/PrintFailure.h"
#include "PrintServer/IPPPrinter.h"
#include "PrintServer/LongWork.h"

#include <variant>

namespace quillop {

namespace {

// The decoding was stopped: its job was canceled, or the application is quitting.
struct Stopped {};

// What decoding came to: the document, the decoder's text, a print failure (a document too long to print), or
// nothing at all.
using Decoding = std::variant<IPPDecodedDocument, std::string, PrintFailure, Stopped>;

} // namespace

QCoro::Task<> IPPPrinter::process(std::int32_t id, std::string data, std::optional<DocumentFormat> requested,
                                  LongWork::Place place) {
    std::shared_ptr<IPPPrinter> self = shared_from_this();
    // Canceled while it waited for its turn: nothing to do.
    const Job* waiting = job(id);
    if (!waiting || waiting->state != Job::State::pending) co_return;
    const int copies = waiting->copies;
    const std::string title = waiting->name;
    start(id);

    std::optional<DocumentFormat> format = requested;
    if (!format) format = sniffDocumentFormat({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
    if (!format) {
        finish(id, Job::State::aborted, "document-format-error", "Couldn't tell what kind of document this is.", 0);
        co_return;
    }

    // Asked afresh for every job, so that a new tone setting applies from the next job on. The backend's tasks
    // end on the executor, like every task awaited here.
    Tone tone = co_await backend_->tone();

    // Cancel-Job stops the decoding within a page, and so does quitting.
    CancelSource stop;
    const Cancellation quitting = quitting_.token();
    const Cancellation::CallbackId link = quitting.onCancel([stop]() mutable { stop.cancel(); });
    decoding_.emplace(id, stop);
    auto decode = [this, &data, format, copies, &tone, cancel = stop.token()]() -> Decoding {
        try {
            return options_.decode(data, *format, copies, tone, cancel);
        } catch (const DocumentPages::Cancelled&) {
            return Stopped{};
        } catch (const DocumentError& error) {
            return error.message();
        } catch (const PrintFailure& failure) {
            return failure;
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    };
    // Decoding is the server's long work: on the thread pool, so that a large document never holds up the
    // queue's answers, never more at once than the server's long work may be, and in its turn among the client
    // addresses, in the place that the job took when its document came. Stopped before its turn, it leaves its
    // place at once and never runs.
    std::optional<LongWork::Place> decodingPlace(std::move(place));
    LongWorkOutcome<Decoding> turn = co_await longWork(std::move(decodingPlace), stop.token(), decode);
    quitting.removeCallback(link);
    decoding_.reset();
    if (std::holds_alternative<LongWork::Skipped>(turn)) co_return;
    Decoding decoded = std::get<Decoding>(std::move(turn));
    if (std::holds_alternative<Stopped>(decoded)) co_return;
    if (auto* text = std::get_if<std::string>(&decoded)) {
        finish(id, Job::State::aborted, "document-format-error", *text, 0);
        co_return;
    }
    // A document longer than the printer takes fails as the print itself would.
    if (auto* failure = std::get_if<PrintFailure>(&decoded)) {
        finish(id, Job::State::aborted, "aborted-by-system", failure->message(), 0);
        co_return;
    }
    IPPDecodedDocument document = std::get<IPPDecodedDocument>(std::move(decoded));

    // Canceled while its document was decoded: not printed.
    const Job* decodedJob = job(id);
    if (!decodedJob || decodedJob->state != Job::State::processing) co_return;

    PrintJob print;
    print.title = title;
    print.rows = std::move(document.rows);
    print.source = PrintSource::airPrint;

    std::optional<PrintOutcome> outcome;
    std::string failure;
    try {
        PrintOutcome printed = co_await backend_->print(std::move(print));
        outcome = printed;
    } catch (const PrintFailure& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "The print failed.";
    }

    if (!outcome) {
        finish(id, Job::State::aborted, "aborted-by-system", failure, 0);
        co_return;
    }
    std::optional<std::string> message;
    if (*outcome == PrintOutcome::simulated) message = "Simulated: saved to History, not printed.";
    finish(id, Job::State::completed, "job-completed-successfully", message, document.impressions);
}

} // namespace quillop
