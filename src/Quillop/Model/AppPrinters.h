#pragma once

#include "PrintRendering/PrintJob.h"
#include "PrinterProtocol/KeptPrinters.h"
#include "PrinterProtocol/PrinterStatus.h"
#include "Runtime/Time.h"

#include <QUuid>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillop {

// What the application reads of one kept printer's live connection, and how it prints on it. Used on the main
// thread only.
class AppPrinter {
public:
    virtual ~AppPrinter() = default;

    virtual QUuid id() const = 0;
    virtual KeptPrinters::Kind kind() const = 0;
    virtual std::string name() const = 0;
    // A virtual printer always is.
    virtual bool isReady() const = 0;
    virtual bool isPrinting() const = 0;
    // The last status reply, none before the first.
    virtual std::optional<PrinterStatus> status() const = 0;
    // The intensity sent for the print under way.
    virtual std::optional<int> printingAt() const = 0;
    virtual bool isCooling() const = 0;
    // The intensity the next print will be sent at.
    virtual int effectiveIntensity() const = 0;
    // Asks for a status reply when the printer is ready, idle and its last status is missing or older than
    // `olderThan`; does not wait for it.
    virtual void refreshStatus(Duration olderThan) = 0;
    // Returns when the print has finished; throws a PrintFailure.
    virtual QCoro::Task<> print(PrintJob job) = 0;

    bool isVirtual() const { return kind() == KeptPrinters::Kind::virtual_; }
};

// What the application uses of the printer manager: the kept printers, their connections and the manager's
// callbacks. Used on the main thread only; the callbacks are set once at start.
class AppPrinters {
public:
    virtual ~AppPrinters() = default;

    // In kept order; the first is the default printer.
    virtual std::vector<KeptPrinters::Printer> kept() const = 0;
    // The connection of a kept printer, when it has one.
    virtual std::shared_ptr<AppPrinter> connection(const QUuid& id) const = 0;
    // Starts Bluetooth; a second call does nothing.
    virtual void start() = 0;
    virtual void setLighterWhenHot(bool on) = 0;
    // The printers that other computers of the hub account keep, so that names stay unique across the account.
    virtual void setElsewhere(std::vector<KeptPrinters::Elsewhere> elsewhere) = 0;

    // The connections of the kept printers in kept order, skipping a printer without one.
    std::vector<std::shared_ptr<AppPrinter>> printers() const;
    std::shared_ptr<AppPrinter> defaultPrinter() const;
    bool isDefault(const AppPrinter& printer) const;
    // None gives the default printer; the UUID text (either case) of a kept printer gives it; otherwise the kept
    // printer whose name matches ignoring case and runs of white space. None when nothing matches.
    virtual std::shared_ptr<AppPrinter> printer(const std::optional<std::string>& text) const;

    std::function<void(AppPrinter&)> onReady;
    std::function<void(AppPrinter&)> onNewPrinter;
    std::function<void()> onChange;
    std::function<void(AppPrinter&)> onStatus;
    // Where a virtual printer's print goes; the print is done when the task ends.
    std::function<QCoro::Task<>(PrintJob)> showOnScreen;
};

} // namespace quillop
