// Links to printers: connect requests with their time-out, what the central reports about them, and what
// happens when a link is ready, fails or drops.
#include "PrinterBluetooth/PrinterManager.h"

#include "PrinterProtocol/UUIDText.h"

#include <chrono>

namespace quillop {

namespace {
using namespace std::chrono_literals;
// The whole way from a connect request to a ready printer.
constexpr Duration connectTimeout = 15s;
// Retries after a failed connect, a time-out or a disconnect; and after a connection gave up by itself.
constexpr Duration retryAfterFailure = 1s;
constexpr Duration retryAfterGivingUp = 10s;
} // namespace

void PrinterManager::cancelConnectTimeout(const QUuid& id) {
    auto timeout = connectTimeouts_.find(id);
    if (timeout == connectTimeouts_.end()) return;
    timeout->second.cancel();
    connectTimeouts_.erase(timeout);
}

// Starts a link for a printer heard in a scan, whether kept or on trial. The attempt ends in
// connectionReady, in a failure or disconnect reported by the central, or in the time-out set
// here.
void PrinterManager::connectPeripheral(const std::shared_ptr<Peripheral>& peripheral, const std::string& advertisedName,
                                       const Connection& connection) {
    if (!central_) return;
    const QUuid id = connection->id();
    // Left in reaching_, the entry would be cancelled by the next reachKeptPrinters once the
    // printer no longer counts as searching, and this link with it.
    reaching_.erase(id);
    connection->attach(peripheral, advertisedName);
    central_->connect(peripheral);
    cancelConnectTimeout(id);
    const QPointer<PrinterManager> manager(this);
    // The timer holds the connection weakly, so a forgotten printer isn't kept alive for up to 15
    // s by its pending time-out.
    const std::weak_ptr<PrinterConnection> weak = connection;
    connectTimeouts_[id] = clock_.callAfter(connectTimeout, [manager, weak, peripheral] {
        const Connection connection = weak.lock();
        // A time-out that fires after the link was made or lost finds another state and does
        // nothing.
        if (!manager || !connection || connection->state() != PrinterConnection::State::connecting) return;
        connection->log("Connecting took too long");
        if (manager->central_) manager->central_->cancelPeripheralConnection(peripheral);
        // The retry waits a further 1 s, so a printer that doesn't answer is scanned for again
        // about 16 s after the request.
        manager->linkLost(*connection, retryAfterFailure);
    });
}

// Kept printers are looked up before the one on trial. Null means that no printer claims the
// peripheral: a new link is then cancelled, and a failure or disconnect is ignored.
PrinterManager::Connection PrinterManager::connectionFor(const Peripheral& peripheral) const {
    const QUuid id = peripheral.identifier();
    auto connection = connections_.find(id);
    if (connection != connections_.end()) return connection->second;
    if (trying_ && trying_->id() == id) return trying_;
    return nullptr;
}

void PrinterManager::centralDidConnect(Central& central, const std::shared_ptr<Peripheral>& peripheral) {
    const QUuid id = peripheral->identifier();
    // An entry here marks a direct request made by reachKeptPrinters. Its connection is attached
    // now, before connected is called below, so both ways of reaching a printer continue alike.
    if (reaching_.erase(id) > 0) {
        auto reached = connections_.find(id);
        if (reached != connections_.end() && reached->second->state() == PrinterConnection::State::searching) {
            reached->second->log("Reached directly, before a scan heard it");
            // No advertisement was heard on this path, so there is no advertised name to pass.
            reached->second->attach(peripheral, std::nullopt);
        }
    }
    if (const Connection connection = connectionFor(*peripheral)) {
        connection->connected();
    } else {
        // No printer wants this link.
        central.cancelPeripheralConnection(peripheral);
    }
}

void PrinterManager::centralDidFailToConnect(Central&, const std::shared_ptr<Peripheral>& peripheral,
                                             const std::optional<PeripheralError>& error) {
    // With the entry gone, the rescan that linkLost schedules can ask for this printer directly
    // again.
    reaching_.erase(peripheral->identifier());
    const Connection connection = connectionFor(*peripheral);
    if (!connection) return;
    connection->log("Couldn't connect: " + (error ? error->description : std::string("no reason given")));
    linkLost(*connection, retryAfterFailure);
}

void PrinterManager::centralDidDisconnect(Central&, const std::shared_ptr<Peripheral>& peripheral,
                                          const std::optional<PeripheralError>& error) {
    const Connection connection = connectionFor(*peripheral);
    // A peripheral object that the connection no longer holds is an old link's.
    if (!connection || connection->peripheral().get() != peripheral.get()) return;
    connection->log("Disconnected" + (error ? ": " + error->description : std::string()));
    linkLost(*connection, retryAfterFailure);
}

// The connection gave up by itself, so the wait is 10 s and not 1 s. A later disconnect report
// doesn't shorten it if the connection has let go of the peripheral, since centralDidDisconnect
// then ignores it.
void PrinterManager::connectionLost(PrinterConnection& connection) {
    if (connection.peripheral() && central_) central_->cancelPeripheralConnection(connection.peripheral());
    linkLost(connection, retryAfterGivingUp);
}

void PrinterManager::linkLost(PrinterConnection& connection, Duration retryDelay) {
    cancelConnectTimeout(connection.id());
    connection.detach();
    // The release is deferred by setTrying, so the reference stays valid here. isAdding_ is
    // untouched: after a failed trial the rescan listens for printers anew.
    if (trying_.get() == &connection) setTrying(nullptr);
    // While Bluetooth is unavailable no retry is scheduled; the next report of power starts the
    // scan.
    if (bluetooth_.kind != Bluetooth::Kind::unavailable) rescan(retryDelay);
}

void PrinterManager::connectionReady(PrinterConnection& connection) {
    // Once trying_ is cleared below, a new printer isn't in connections_ yet, so this share keeps
    // it alive in between.
    const Connection ready = connection.shared_from_this();
    const QUuid id = connection.id();
    cancelConnectTimeout(id);
    if (trying_ == ready) {
        setTrying(nullptr);
        const auto kept = kept_.addBluetooth(id, 100);
        if (!kept) {
            // Ten printers are kept already: this one is let go without a word to the application.
            if (connection.peripheral() && central_) central_->cancelPeripheralConnection(connection.peripheral());
            connection.detach();
            return;
        }
        keptDidChange();
        connection.setName(kept->name);
        connection.setIntensity(kept->intensity);
        // From here the queries and connectionFor find the printer as a kept one.
        connections_[id] = ready;
        emit connectionsChanged();
        // The choice learns the identifier before the next scan, so that later advertisements
        // count as a kept printer's.
        choice_.keep(id);
        setIsAdding(false);
        saveKept();
        logLine("Keeping " + kept->name + " " + shortID(id) + ": this " + "Mac" + " connects to it from now on");
        if (onNewPrinter) onNewPrinter(connection);
        if (onChange) onChange();
    }
    // Reached by new and returning printers alike: the scan stops if no other printer needs it.
    // For a new printer, onNewPrinter and onChange have already run, so onReady comes last.
    updateScanning();
    if (onReady) onReady(connection);
}

} // namespace quillop
