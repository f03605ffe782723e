// Following the computer's Bluetooth, scanning, reaching kept printers directly, and adding a new printer.
#include "PrinterBluetooth/PrinterManager.h"

#include "PrinterBluetooth/GattUUID.h"
#include "PrinterProtocol/PrinterName.h"
#include "PrinterProtocol/UUIDText.h"

#include <algorithm>
#include <chrono>

namespace quillop {

namespace {
using namespace std::chrono_literals;
// How long adding listens, from the first printer heard, for a stronger one nearby.
constexpr Duration listeningWindow = 3s;

bool poweredOn(const Central* central) {
    return central && central->state() == CentralState::poweredOn;
}
} // namespace

void PrinterManager::start() {
    // A second start changes nothing. Scanning doesn't begin here but when the central reports
    // that it is powered on.
    if (central_) return;
    central_ = makeCentral_();
    if (central_) central_->setDelegate(this);
}

void PrinterManager::centralDidUpdateState(Central& central) {
    switch (central.state()) {
    case CentralState::poweredOn:
        setBluetooth(Bluetooth::on());
        updateScanning();
        break;
    case CentralState::unauthorized:
        becomeUnavailable(Bluetooth::notAllowedText);
        break;
    case CentralState::poweredOff:
        becomeUnavailable(Bluetooth::offText);
        break;
    // These two are passing states: links and the shown state are left alone until the central
    // reports something definite.
    case CentralState::unknown:
    case CentralState::resetting:
        break;
    default:
        becomeUnavailable(Bluetooth::noLowEnergyText);
        break;
    }
}

// Everything that depends on the radio is dropped before the state changes, so slots on
// bluetoothChanged find the connections already detached and no printer being tried. Scanning
// resumes through centralDidUpdateState when power returns.
void PrinterManager::becomeUnavailable(const std::string& text) {
    stopListening();
    reaching_.clear();
    for (auto& [id, timeout] : connectTimeouts_) timeout.cancel();
    connectTimeouts_.clear();
    for (auto& [id, connection] : connections_) connection->detach();
    if (trying_) {
        trying_->detach();
        setTrying(nullptr);
    }
    logLine(text);
    setBluetooth(Bluetooth::unavailable(text));
}

// Brings the scan and the direct requests into line with the current state. It can be called at
// any time and repeatedly: a running scan that is still wanted is left running.
void PrinterManager::updateScanning() {
    if (!poweredOn(central_.get())) return;
    const bool searching = std::any_of(connections_.begin(), connections_.end(), [](const auto& entry) {
        return entry.second->state() == PrinterConnection::State::searching;
    });
    // Adding scans regardless; a search for kept printers gives way to printing. With one printer
    // printing and another searching, wanted is false and the scan stops until onPrintingChanged
    // leads back here.
    const bool wanted = isAdding_ || (searching && !anyPrinting());
    if (wanted) {
        if (!central_->isScanning()) {
            // Cleared with each scan started here, so a printer that isn't wanted is logged once
            // per scan and not on each advertisement.
            ignored_.clear();
            central_->scanForPeripherals();
            logLine("Looking for " + PrinterName::description());
        }
    } else if (central_->isScanning()) {
        central_->stopScan();
    }
    reachKeptPrinters();
}

// The printers wanted here are those still searching, and none while anything prints. Requests for
// others are withdrawn first, then the missing ones are made, so a printer has at most one entry
// in reaching_.
void PrinterManager::reachKeptPrinters() {
    if (!poweredOn(central_.get())) return;
    std::set<QUuid> wanted;
    if (!anyPrinting()) {
        for (const auto& [id, connection] : connections_)
            if (connection->state() == PrinterConnection::State::searching) wanted.insert(id);
    }
    for (auto it = reaching_.begin(); it != reaching_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        // The pointer is copied because erasing the entry drops the map's share, and the cancel
        // still needs the peripheral.
        const std::shared_ptr<Peripheral> peripheral = it->second;
        it = reaching_.erase(it);
        central_->cancelPeripheralConnection(peripheral);
    }
    std::vector<QUuid> toReach;
    for (const QUuid& id : wanted)
        if (!reaching_.count(id)) toReach.push_back(id);
    if (toReach.empty()) return;

    // Being held by the system already changes only the log line below; both cases use the same
    // connect call.
    std::set<QUuid> held;
    for (const auto& peripheral : central_->retrieveConnectedPeripherals({MXW01Gatt::service}))
        held.insert(peripheral->identifier());
    for (const auto& peripheral : central_->retrievePeripherals(toReach)) {
        const QUuid id = peripheral->identifier();
        auto connection = connections_.find(id);
        if (connection == connections_.end()) continue;
        // The connection isn't attached yet and no time-out is armed. It goes on searching, so a
        // scan may still hear the printer first; otherwise centralDidConnect finds this entry and
        // attaches it.
        reaching_[id] = peripheral;
        connection->second->log(held.count(id) ? std::string("Still connected to this ") + "Mac" +
                                                     "'s Bluetooth: connecting to it directly"
                                               : "Connecting directly as well, in case it isn't heard");
        central_->connect(peripheral);
    }
}

// One rescan is pending at a time and the latest call wins: a retry due in 10 s is replaced by a
// rescan with no delay. A negative delay counts as zero.
void PrinterManager::rescan(Duration delay) {
    rescanning_.cancel();
    const QPointer<PrinterManager> manager(this);
    rescanning_ = clock_.callAfter(std::max(delay, Duration::zero()), [manager] {
        if (!manager) return;
        manager->stopListening();
        // The scan is stopped so that updateScanning starts a fresh one; it would leave a running
        // scan as it is.
        if (manager->central_) manager->central_->stopScan();
        manager->updateScanning();
    });
}

// The candidates and what choice_ has heard are cleared together, because takeStrongest looks up
// the choice's identifier among the candidates.
void PrinterManager::stopListening() {
    listening_.cancel();
    listening_ = TimerHandle();
    candidates_.clear();
    choice_.clearHeard();
}

void PrinterManager::centralDidDiscover(Central&, const std::shared_ptr<Peripheral>& peripheral,
                                        const std::optional<std::string>& localName, int rssi) {
    // The name in the advertisement wins over the one the peripheral object carries; with neither,
    // the report is dropped.
    const std::optional<std::string> name = localName ? localName : peripheral->name();
    if (bluetooth_ != Bluetooth::on() || !name || !PrinterName::accepts(*name)) return;
    const QUuid id = peripheral->identifier();
    if (trying_ && trying_->id() == id) return;
    const PrinterChoice::Verdict verdict = choice_.hear(id, rssi);
    using Kind = PrinterChoice::Verdict::Kind;
    // One printer is tried at a time, so no listening window opens meanwhile. A verdict to connect
    // still passes, which lets kept printers return during adding.
    if (trying_ && (verdict.kind == Kind::startListening || verdict.kind == Kind::keepListening)) return;
    const std::string heard = "Heard " + *name + " " + shortID(id) + ", RSSI " + std::to_string(rssi);
    switch (verdict.kind) {
    case Kind::ignore:
        if (ignored_.insert(id).second) logLine(heard + ": not one of this " + "Mac" + "'s printers");
        break;
    case Kind::startListening: {
        candidates_[id] = {peripheral, *name};
        logLine(heard + ": listening for others nearby");
        listening_.cancel();
        const QPointer<PrinterManager> manager(this);
        listening_ = clock_.callAfter(listeningWindow, [manager] {
            if (manager) manager->takeStrongest();
        });
        break;
    }
    case Kind::keepListening:
        if (!candidates_.count(id)) logLine(heard);
        // The latest peripheral and name replace the earlier ones, but the timer isn't restarted:
        // a printer first heard 2 s into the window leaves 1 s before the choice.
        candidates_[id] = {peripheral, *name};
        break;
    case Kind::connect: {
        auto connection = connections_.find(verdict.id);
        // Advertisements can repeat while a link is being made. Acting only on a searching
        // connection prevents a second connect request.
        if (connection == connections_.end() || connection->second->state() != PrinterConnection::State::searching)
            break;
        const Connection found = connection->second;
        found->log("Found " + *name + " " + shortID(id) + ", RSSI " + std::to_string(rssi));
        connectPeripheral(peripheral, *name, found);
        break;
    }
    }
}

void PrinterManager::takeStrongest() {
    listening_ = TimerHandle();
    // Adding may have ended, or a printer may already be on trial, by the time the window closes.
    if (!isAdding_ || trying_) return;
    const auto strongest = choice_.strongest();
    if (!strongest) return;
    auto candidate = candidates_.find(*strongest);
    if (candidate == candidates_.end()) return;
    // This is a copy, not a reference, because the candidates are cleared on the next line.
    const auto [peripheral, name] = candidate->second;
    candidates_.clear();
    logLine("Taking " + name + " " + shortID(*strongest) + ", the strongest signal heard");
    const Connection connection =
        PrinterConnection::create(*strongest, name, 100, lighterWhenHot_, KeptPrinters::Kind::bluetooth, clock_);
    wire(connection);
    // The order counts: wiring comes first so that the connection's log lines are heard, and
    // trying_ is set before connecting so that connectionFor can match the central's reports to
    // it.
    setTrying(connection);
    connectPeripheral(peripheral, name, connection);
}

void PrinterManager::reconnect() {
    logLine("Reconnecting");
    for (const auto& [id, connection] : connections_)
        if (connection->peripheral() && central_) central_->cancelPeripheralConnection(connection->peripheral());
    // This serves printers without a link. Those cancelled above come back through
    // centralDidDisconnect, which schedules its own rescan.
    rescan(Duration::zero());
}

void PrinterManager::reconnectPrinter(PrinterConnection& connection) {
    connection.log("Reconnecting");
    if (connection.peripheral()) {
        if (central_) central_->cancelPeripheralConnection(connection.peripheral());
    } else {
        rescan(Duration::zero());
    }
}

void PrinterManager::startAdding() {
    if (int(kept_.printers().size()) >= KeptPrinters::maxPrinters || bluetooth_ != Bluetooth::on()) return;
    logLine("Looking for a printer to add");
    choice_.startAdding();
    setIsAdding(true);
    // A fresh scan is asked for, since one may already be running for a kept printer.
    rescan(Duration::zero());
}

void PrinterManager::stopAdding() {
    // With no Bluetooth printer kept, adding can't be stopped.
    if (kept_.bluetoothPrinters().empty()) return;
    logLine("Stopped looking for a printer to add");
    stopListening();
    choice_.stopAdding();
    setIsAdding(choice_.isAdding());
    if (const Connection tried = trying_) {
        // The tried printer is let go before its link is cancelled, so the reported disconnect
        // matches no connection and isn't retried.
        setTrying(nullptr);
        if (tried->peripheral() && central_) central_->cancelPeripheralConnection(tried->peripheral());
        tried->detach();
    }
    // The scan goes on if a kept printer is still searching.
    updateScanning();
}

} // namespace quillop
