#pragma once

#include "PrintHub/HubListedPrinter.h"
#include "PrintRendering/PrintJob.h"
#include "PrintRendering/PrintSource.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <vector>

namespace quillop {

// Whether the printer that a hub print names can take it now.
enum class HubPrinterState {
    // Print it now.
    ready,
    // Leave it on the hub.
    notNow,
    // The print names a printer that this Mac no longer has.
    gone,
};

// What the hub agent needs from the application. The agent calls and awaits these on the application's
// thread (HubAgentSetup::application, through callOn), where each task ends, and then returns to its own.
class HubPrinter {
public:
    virtual ~HubPrinter() = default;
    // Every kept printer to report at a check-in.
    virtual QCoro::Task<std::vector<HubListedPrinter>> printers() = 0;
    // The state of the printer with that identifier; none means the default printer.
    virtual QCoro::Task<HubPrinterState> state(std::optional<std::string> printerId) = 0;
    // Prints the job; throws a PrintFailure (or another error) when it fails.
    virtual QCoro::Task<PrintOutcome> print(PrintJob job) = 0;
};

} // namespace quillop
