#pragma once

#include "PrintRendering/PrintJob.h"
#include "PrintRendering/PrintSource.h"
#include "PrintRendering/Tone.h"
#include "PrintServer/PrinterReport.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace quillop {

// Everything the print server needs from the application. The server never touches printers, the history or
// the settings itself. Callers may call from any thread; an implementation reaches the application's state
// safely on its own (the application's backend hops onto the main thread).
class PrintBackend {
public:
    virtual ~PrintBackend() = default;

    // The report of the named printer (a name or an identifier), or of the default printer when none is named.
    // None when the name matches no printer. With no printer named and no default printer it is still a
    // report: not connected, with the list of printers.
    virtual QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string> printer) = 0;

    // Prints the job and returns when the printer has finished or the print was recorded as simulated. A job
    // without a printer goes to the printer the backend stands for. Throws, as a rule a PrintFailure, when the
    // job is invalid, the printer unknown, or the print fails at the printer.
    virtual QCoro::Task<PrintOutcome> print(PrintJob job) = 0;

    // The tone that IPP queues give the documents they print (the AirPrint tone setting); the standard tone
    // unless the backend has one of its own.
    virtual QCoro::Task<Tone> tone() { co_return Tone::standard(); }
};

} // namespace quillop
