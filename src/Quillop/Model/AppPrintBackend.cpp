#include "Quillop/Model/AppPrintBackend.h"

#include "Quillop/Model/AppModel.h"
#include "Runtime/MainThread.h"

namespace quillop {

QCoro::Task<std::optional<PrinterReport>> AppPrintBackend::status(std::optional<std::string> printer) {
    co_await onMainThread();
    if (!model_) co_return std::nullopt;
    co_return model_->printBackendStatus(printer ? printer : printer_);
}

QCoro::Task<PrintOutcome> AppPrintBackend::print(PrintJob job) {
    co_await onMainThread();
    if (!model_) throw PrintFailure(PrintFailure::Kind::notConnected);
    if (!job.printer) job.printer = printer_;
    PrintOutcome outcome = co_await model_->print(std::move(job));
    co_return outcome;
}

QCoro::Task<Tone> AppPrintBackend::tone() {
    co_await onMainThread();
    co_return model_ ? model_->airPrintTone() : Tone::standard();
}

} // namespace quillop
