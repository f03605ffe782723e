#pragma once

#include "PrintHub/HubPrinter.h"

#include <QPointer>

namespace quillop {

class AppModel;

// The application as the hub agent's printer: every answer comes from the model. Called on the main thread (the
// agent calls through callOn), where every task ends.
class HubPrintBackend final : public HubPrinter {
public:
    explicit HubPrintBackend(AppModel* model) : model_(model) {}

    QCoro::Task<std::vector<HubListedPrinter>> printers() override;
    QCoro::Task<HubPrinterState> state(std::optional<std::string> printerId) override;
    QCoro::Task<PrintOutcome> print(PrintJob job) override;

private:
    // The model owns the agent that holds this backend, so it outlives every call but one that is still
    // running while the application closes.
    QPointer<AppModel> model_;
};

} // namespace quillop
