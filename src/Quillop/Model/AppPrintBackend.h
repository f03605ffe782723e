#pragma once

#include "PrintServer/PrintBackend.h"

#include <QPointer>

#include <optional>
#include <string>

namespace quillop {

class AppModel;

// The application's side of the print server: the local API and each IPP queue reach the model through one of
// these, tied to one printer (a per-printer queue) or to none (the API and the base queue: the default printer).
// Called from the server's threads; every operation reaches the model on the main thread.
class AppPrintBackend final : public PrintBackend {
public:
    AppPrintBackend(AppModel* model, std::optional<std::string> printer)
        : model_(model), printer_(std::move(printer)) {}

    QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string> printer) override;
    QCoro::Task<PrintOutcome> print(PrintJob job) override;
    QCoro::Task<Tone> tone() override;

    const std::optional<std::string>& printer() const { return printer_; }

private:
    // Guarded: a request that outlives the model finds no printer rather than a dangling model.
    QPointer<AppModel> model_;
    std::optional<std::string> printer_;
};

} // namespace quillop
