#pragma once

#include "PrintServer/PrintBackend.h"
#include "Quillop/Model/AppModel.h"

#include <QPointer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace quillop {

// The application's side of the print server: the local API and each IPP queue reach the model through one of
// these, tied to one printer (a per-printer queue) or to none (the API and the base queue: the default printer).
// Made on the main thread and called from the server's threads: every operation goes to the model on the main
// thread through callOn and ends back on the caller's thread; the printer's report is read from what the model
// published, without a hop.
class AppPrintBackend final : public PrintBackend {
public:
    // A reading asks the model to refresh the printers' statuses at most this often.
    static constexpr std::chrono::seconds refreshInterval{1};

    AppPrintBackend(AppModel* model, std::optional<std::string> printer)
        : model_(model), printer_(std::move(printer)), reports_(model->publishedReports()) {}

    QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string> printer) override;
    std::shared_ptr<const PrinterReport> currentReport() override;
    QCoro::Task<PrintOutcome> print(PrintJob job) override;
    QCoro::Task<Tone> tone() override;

    const std::optional<std::string>& printer() const { return printer_; }

private:
    // Starts a refresh of the printers' statuses on the main thread, unless one started less than
    // refreshInterval ago; never waits for it.
    void refreshSoon();

    // Guarded, and only dereferenced on the main thread: a request that outlives the model finds no printer
    // rather than a dangling model.
    const QPointer<AppModel> model_;
    const std::optional<std::string> printer_;
    const std::shared_ptr<Published<PublishedReports>> reports_;
    // When the last refresh was started, in nanoseconds of the steady clock.
    std::atomic<std::int64_t> lastRefresh_{std::numeric_limits<std::int64_t>::min() / 2};
};

} // namespace quillop
