/*
 * Answers the hub agent from the application model, with a fixed answer for each question once the
 * model is gone: no printers, not now, or a not-connected failure.
 */
#include "Quillop/Hub/HubPrintBackend.h"

#include "Quillop/Model/AppModel.h"

namespace quillop {

QCoro::Task<std::vector<HubListedPrinter>> HubPrintBackend::printers() {
    QPointer<AppModel> model = model_;
    if (!model) co_return std::vector<HubListedPrinter>{};
    co_return model->hubPrintersReport();
}

QCoro::Task<HubPrinterState> HubPrintBackend::state(std::optional<std::string> printerId) {
    QPointer<AppModel> model = model_;
    if (!model) co_return HubPrinterState::notNow;
    co_return model->hubPrinterState(printerId);
}

QCoro::Task<PrintOutcome> HubPrintBackend::print(PrintJob job) {
    QPointer<AppModel> model = model_;
    // Thrown inside the coroutine, so the caller meets it when awaiting the task.
    if (!model) throw PrintFailure(PrintFailure::Kind::notConnected);
    // The outcome and the failure pass through unchanged.
    PrintOutcome outcome = co_await model->print(std::move(job));
    co_return outcome;
}

} // namespace quillop
