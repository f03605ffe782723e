// The manager's connections and their wiring, and the printer log.
#include "PrinterBluetooth/PrinterManager.h"

#include "Runtime/CallOn.h"
#include "Runtime/Contract.h"

#include <QLoggingCategory>

namespace quillop {

namespace {
// The printer layer's lines in the system log (journald, else standard error).
Q_LOGGING_CATEGORY(printerCategory, "printer")
} // namespace

void PrinterManager::logLine(const std::string& text) {
    qCInfo(printerCategory).noquote() << QString::fromStdString(text);
    // The line is added and the excess trimmed before the signal, so observers see at most 500
    // lines: the 501st pushes out the oldest.
    log_.push_back(text);
    while (log_.size() > logLimit) log_.pop_front();
    emit logChanged();
}

void PrinterManager::addConnection(const KeptPrinters::Printer& printer) {
    const Connection connection =
        PrinterConnection::create(printer.id, printer.name, printer.intensity, lighterWhenHot_, printer.kind, clock_);
    // Wiring precedes the map entry, so slots on connectionsChanged find a connection whose
    // callbacks are set.
    wire(connection);
    connections_[printer.id] = connection;
    emit connectionsChanged();
}

// Static, with the manager passed as a weak pointer by value: the coroutine's frame holds its own
// copy instead of a bare this. If the manager or its callback is missing, the task finishes at
// once, which ends the print.
QCoro::Task<> PrinterManager::showThroughManager(QPointer<PrinterManager> manager, PrintJob job) {
    QUILLOP_REQUIRE(isMainThread(), "the screen paper is shown from the main thread");
    if (!manager || !manager->showOnScreen) co_return;
    co_await manager->showOnScreen(std::move(job));
}

void PrinterManager::wire(const Connection& connection) {
    // The callbacks hold the manager weakly: a connection never keeps it alive, and does nothing once it is gone.
    const QPointer<PrinterManager> manager(this);
    // The callback is stored in the connection itself, so a strong pointer in it would form a
    // cycle and the connection would never be freed.
    const std::weak_ptr<PrinterConnection> weak = connection;
    connection->onLog = [manager, weak](const std::string& text) {
        const Connection connection = weak.lock();
        if (!manager || !connection) return;
        // A name is added when the source could be unclear. With one kept printer the line is
        // plain "Disconnected"; with two, or for a printer on trial, the name and a colon come
        // first.
        const bool named = manager->connections_.size() > 1 || manager->trying_ == connection;
        manager->logLine(named ? connection->name() + ": " + text : text);
    };
    connection->onReady = [manager](PrinterConnection& connection) {
        if (manager) manager->connectionReady(connection);
    };
    connection->onLost = [manager](PrinterConnection& connection) {
        if (manager) manager->connectionLost(connection);
    };
    // Printing suspends the search for kept printers, so both its start and its end must lead to
    // updateScanning.
    connection->onPrintingChanged = [manager] {
        if (manager) manager->updateScanning();
    };
    connection->onStatus = [manager](PrinterConnection& connection) {
        if (manager && manager->onStatus) manager->onStatus(connection);
    };
    connection->showOnScreen = [manager](PrintJob job) { return showThroughManager(manager, std::move(job)); };
}

} // namespace quillop
