#pragma once

#include "PrintRendering/PrintJob.h"
#include "PrinterBluetooth/BluetoothState.h"
#include "PrinterProtocol/KeptPrinters.h"
#include "PrinterProtocol/PrinterStatus.h"
#include "Runtime/Time.h"

#include <QUuid>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// What the application and its windows read of one kept printer's live connection, and what they do with it.
// Used on the main thread only. The model's printersChanged tells when any of it may read differently.
class AppPrinter {
public:
    virtual ~AppPrinter() = default;

    // Fixed for the connection's life.
    virtual QUuid id() const = 0;
    virtual KeptPrinters::Kind kind() const = 0;

    // The name as kept.
    virtual std::string name() const = 0;
    // The intensity set for it, 0 to 100.
    virtual int intensity() const = 0;
    // The name the printer advertised when it was found; none before.
    virtual std::optional<std::string> model() const = 0;
    // The firmware text from the printer's version reply; none before.
    virtual std::optional<std::string> version() const = 0;
    // Able to print now; a virtual printer always is.
    virtual bool isReady() const = 0;
    virtual bool isPrinting() const = 0;
    // The last status reply, none before the first.
    virtual std::optional<PrinterStatus> status() const = 0;
    // The intensity sent for the print under way.
    virtual std::optional<int> printingAt() const = 0;
    // The print under way waits for a hot printhead to cool.
    virtual bool isCooling() const = 0;
    // The intensity the next print will be sent at.
    virtual int effectiveIntensity() const = 0;

    // The printer's line in the status views ("Desk is ready"), and the readings under it when it is ready and
    // has reported a status.
    virtual std::string headline() const = 0;
    virtual std::optional<std::string> details() const = 0;

    // Asks for a status reply at once; without a ready link nothing is sent.
    virtual void requestStatus() = 0;
    // Asks for a status reply when the printer is ready, idle and its last status is missing or older than
    // `olderThan`; does not wait for it.
    virtual void refreshStatus(Duration olderThan) = 0;
    // Sends the paper-feed command with `count` (the windows pass 30, about 3 cm); without a ready link nothing
    // is sent.
    virtual void feedPaper(std::uint16_t count) = 0;
    // Returns when the print has finished; throws a PrintFailure.
    virtual QCoro::Task<> print(PrintJob job) = 0;

    bool isVirtual() const { return kind() == KeptPrinters::Kind::virtual_; }
};

// What the application and its windows use of the printer manager: the kept printers and their connections,
// the manager's own state and wording, the management of the kept printers, and the manager's callbacks. Used
// on the main thread only. The operations that take a printer do nothing for one that is no longer kept.
class AppPrinters {
public:
    virtual ~AppPrinters() = default;

    // The kept printers in kept order (the first is the default printer), with those kept elsewhere in the hub
    // account.
    virtual const KeptPrinters& kept() const = 0;
    // The connection of a kept printer, when it has one.
    virtual std::shared_ptr<AppPrinter> connection(const QUuid& id) const = 0;

    // The manager's state.
    virtual const BluetoothState& bluetooth() const = 0;
    // Looking for a printer to add.
    virtual bool isAdding() const = 0;
    // The last lines of the printer log, oldest first.
    virtual const std::deque<std::string>& log() const = 0;

    // The wording of the status views and the tray item.
    // What the manager itself is doing (starting Bluetooth, looking for a printer), or why Bluetooth can't be
    // used; none when there is nothing to say.
    virtual std::optional<std::string> headline() const = 0;
    // The printers the status views list, in kept order: all while Bluetooth is on, else the virtual ones.
    virtual std::vector<std::shared_ptr<AppPrinter>> shownPrinters() const = 0;
    // The shown printers' headlines and the manager's, one a line.
    virtual std::string summary() const = 0;
    virtual bool anyReady() const = 0;
    virtual bool anyPrinting() const = 0;

    // Queries.
    // The connections of the kept printers in kept order, skipping a printer without one.
    std::vector<std::shared_ptr<AppPrinter>> printers() const;
    std::shared_ptr<AppPrinter> defaultPrinter() const;
    bool isDefault(const AppPrinter& printer) const;
    // None gives the default printer; the UUID text (either case) of a kept printer gives it; otherwise the kept
    // printer whose name matches ignoring case and runs of white space. None when nothing matches.
    virtual std::shared_ptr<AppPrinter> printer(const std::optional<std::string>& text) const;

    // Management of the kept printers.
    // Why the printer can't be given `name`, for the user; none when it can.
    virtual std::optional<std::string> nameProblem(const AppPrinter& printer, std::string_view name) const = 0;
    // Whether the printer now has the name, cleaned; false changes nothing.
    virtual bool rename(AppPrinter& printer, std::string_view name) = 0;
    // Clamped to 0 to 100.
    virtual void setIntensity(AppPrinter& printer, int value) = 0;
    virtual void makeDefault(AppPrinter& printer) = 0;
    // By `offset` places in the kept order (-1 moves it up), clamped to the list.
    virtual void move(AppPrinter& printer, int offset) = 0;
    virtual void forget(AppPrinter& printer) = 0;
    // Keeps a virtual printer, unless one is kept or the list is full.
    virtual void addVirtualPrinter() = 0;

    // Bluetooth.
    // Starts Bluetooth; a second call does nothing.
    virtual void start() = 0;
    // Drops every link and looks for the printers again.
    virtual void reconnect() = 0;
    // Looks for a free printer to keep; only with Bluetooth on and room in the list.
    virtual void startAdding() = 0;
    // Only while a Bluetooth printer is kept: without one the manager keeps looking.
    virtual void stopAdding() = 0;

    // Settings handed on.
    virtual void setLighterWhenHot(bool on) = 0;
    // The printers that other computers of the hub account keep, so that names stay unique across the account.
    virtual void setElsewhere(std::vector<KeptPrinters::Elsewhere> elsewhere) = 0;

    // Callbacks to the model, set once.
    std::function<void(AppPrinter&)> onReady;
    std::function<void(AppPrinter&)> onNewPrinter;
    // The kept printers changed: one added or forgotten, renamed, made the default or moved.
    std::function<void()> onChange;
    std::function<void(AppPrinter&)> onStatus;
    // Where a virtual printer's print goes; the print is done when the task ends.
    std::function<QCoro::Task<>(PrintJob)> showOnScreen;
    // Something that the views read may read differently now: the kept list, a connection's state, status, name
    // or intensity, the Bluetooth state, the adding state or the log. May come several times for one change; the
    // model turns them into one printersChanged.
    std::function<void()> onUpdate;
};

} // namespace quillop
