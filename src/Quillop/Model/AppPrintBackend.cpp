/*
 * Carries the print server's requests to the model. Status, print and tone run on the main thread
 * with their own copies of the guarded model pointer and the printer choice, and settle there what
 * to answer when the model has gone. A current report is looked up in the published reports
 * instead, and the reading itself prompts the next refresh.
 */
#include "Quillop/Model/AppPrintBackend.h"

#include "Runtime/CallOn.h"

namespace quillop {

namespace {

// On the main thread.
QCoro::Task<PrintOutcome> printOnModel(QPointer<AppModel> model, std::optional<std::string> printer, PrintJob job) {
    if (!model) throw PrintFailure(PrintFailure::Kind::notConnected);
    if (!job.printer) job.printer = printer;
    PrintOutcome outcome = co_await model->print(std::move(job));
    co_return outcome;
}

} // namespace

QCoro::Task<std::optional<PrinterReport>> AppPrintBackend::status(std::optional<std::string> printer) {
    return callOnMainThread([model = model_, printer = printer ? printer : printer_]() -> std::optional<PrinterReport> {
        if (!model) return std::nullopt;
        return model->printBackendStatus(printer);
    });
}

std::shared_ptr<const PrinterReport> AppPrintBackend::currentReport() {
    refreshSoon();
    const std::shared_ptr<const PublishedReports> reports = reports_->read();
    if (!printer_) return reports->defaultPrinter;
    const auto found = reports->byPrinter.find(*printer_);
    return found == reports->byPrinter.end() ? nullptr : found->second;
}

void AppPrintBackend::refreshSoon() {
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // With the interval at 1,000,000,000 ns, a reading 400,000,000 ns after the last refresh goes
    // no further. The field's first value lies far enough back for the first reading to pass, yet
    // only half way to the type's limit, so that the subtraction doesn't overflow.
    std::int64_t last = lastRefresh_.load(std::memory_order_relaxed);
    const std::int64_t interval = std::chrono::nanoseconds(refreshInterval).count();
    // Of the readers that find the interval over, one starts the refresh.
    if (now - last < interval || !lastRefresh_.compare_exchange_strong(last, now, std::memory_order_relaxed)) return;
    QObject* main = mainThreadContext();
    if (!main) return;
    QMetaObject::invokeMethod(
        main,
        [model = model_] {
            if (model) model->refreshPrinterStatuses();
        },
        Qt::QueuedConnection);
}

QCoro::Task<PrintOutcome> AppPrintBackend::print(PrintJob job) {
    return callOnMainThread([model = model_, printer = printer_, job = std::move(job)]() mutable {
        // Handed over as parameters, which the coroutine keeps in its own frame: captures would go
        // with the lambda.
        return printOnModel(model, printer, std::move(job));
    });
}

QCoro::Task<Tone> AppPrintBackend::tone() {
    return callOnMainThread([model = model_] { return model ? model->airPrintTone() : Tone::standard(); });
}

} // namespace quillop
