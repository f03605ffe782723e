#pragma once

#include "PrintRendering/PrintJob.h"
#include "PrintRendering/PrintSource.h"
#include "PrintRendering/Tone.h"
#include "PrintServer/PrinterReport.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace quillop {

// Everything the print server needs from the application. The server never touches printers, the history or
// the settings itself. The server calls from its own threads, each of which runs an event loop; every task
// ends on the thread that called it (the application's backend does its work on the main thread through
// callOn, which brings the caller back).
class PrintBackend {
public:
    virtual ~PrintBackend() = default;

    // The report of the named printer (a name or an identifier), or of the default printer when none is named.
    // None when the name matches no printer. With no printer named and no default printer it is still a
    // report: not connected, with the list of printers.
    virtual QCoro::Task<std::optional<PrinterReport>> status(std::optional<std::string> printer) = 0;

    // The report of the printer the backend stands for, as the application last published it; null when it
    // knows no printer for it. Returns at once on any thread, never waiting for the application: IPP clients
    // poll their queue's printer attributes. A reading may start a refresh of the printer's status, which a
    // later reading shows.
    virtual std::shared_ptr<const PrinterReport> currentReport() = 0;

    // Prints the job and returns when the printer has finished or the print was recorded as simulated. A job
    // without a printer goes to the printer the backend stands for. Throws, as a rule a PrintFailure, when the
    // job is invalid, the printer unknown, or the print fails at the printer.
    virtual QCoro::Task<PrintOutcome> print(PrintJob job) = 0;

    // The tone that IPP queues give the documents they print (the AirPrint tone setting); the standard tone
    // unless the backend has one of its own.
    virtual QCoro::Task<Tone> tone() { co_return Tone::standard(); }
};

} // namespace quillop
