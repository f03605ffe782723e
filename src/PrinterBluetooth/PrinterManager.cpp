// The printer manager's state, its queries, and the management of the kept printers.
#include "PrinterBluetooth/PrinterManager.h"

#include "PrinterProtocol/UUIDText.h"

#include <QMetaObject>

#include <algorithm>

namespace quillop {

// The unavailable texts are handed to becomeUnavailable, which logs the text and carries it in the
// unavailable state.
const std::string BluetoothState::notAllowedText = std::string("Bluetooth isn't allowed. Turn it on for Quillop in ") +
                                                   "System Settings" + " › Privacy & Security › Bluetooth.";
const std::string BluetoothState::offText = "Bluetooth is off.";
const std::string BluetoothState::noLowEnergyText = "This Mac can't use Bluetooth LE.";

namespace {
// Virtual printers are left out: the set tells choice_ which printers heard over the air are
// already kept.
std::set<QUuid> bluetoothIDs(const KeptPrinters& kept) {
    std::set<QUuid> ids;
    for (const auto& printer : kept.bluetoothPrinters()) ids.insert(printer.id);
    return ids;
}
} // namespace

// No central exists until start, so nothing here touches Bluetooth. The order matters: choice_ is
// built from the loaded list, and isAdding_ copies what choice_ decides. It is assigned directly
// rather than through setIsAdding, since nothing can be connected to the signal yet.
PrinterManager::PrinterManager(bool lighterWhenHot, int intensity, Clock& clock, SettingsFile& settings,
                               CentralFactory makeCentral, QObject* parent)
    : QObject(parent), clock_(clock), settings_(settings), makeCentral_(std::move(makeCentral)),
      lighterWhenHot_(lighterWhenHot) {
    kept_ = loadKept(intensity);
    choice_ = PrinterChoice(bluetoothIDs(kept_));
    isAdding_ = choice_.isAdding();
    for (const auto& printer : kept_.printers()) addConnection(printer);
}

// Members are destroyed in reverse order of declaration, so central_ outlives choice_, candidates_
// and the timers. Clearing its delegate first keeps it from calling into a manager that is partly
// gone.
PrinterManager::~PrinterManager() {
    listening_.cancel();
    rescanning_.cancel();
    for (auto& [id, timeout] : connectTimeouts_) timeout.cancel();
    if (central_) central_->setDelegate(nullptr);
}

// The comparison comes before the move, so an equal state costs nothing and sends no signal.
void PrinterManager::setBluetooth(Bluetooth bluetooth) {
    if (bluetooth == bluetooth_) return;
    bluetooth_ = std::move(bluetooth);
    emit bluetoothChanged();
}

void PrinterManager::setIsAdding(bool adding) {
    if (adding == isAdding_) return;
    isAdding_ = adding;
    emit isAddingChanged();
}

void PrinterManager::setTrying(Connection connection) {
    if (connection == trying_) return;
    // The new value is in place before the old connection is handed to releaseLater, so slots on
    // tryingChanged already see the new one, and a caller inside the old connection's callback
    // doesn't lose its object.
    releaseLater(std::exchange(trying_, std::move(connection)));
    emit tryingChanged();
}

void PrinterManager::releaseLater(Connection connection) {
    if (!connection) return;
    // The queued closure does nothing when run; it exists to own the pointer. Its share is dropped
    // when the event loop has delivered it, after the present call stack has unwound.
    QMetaObject::invokeMethod(
        this, [connection = std::move(connection)] {}, Qt::QueuedConnection);
}

void PrinterManager::setLighterWhenHot(bool on) {
    const bool changed = on != lighterWhenHot_;
    lighterWhenHot_ = on;
    for (auto& [id, connection] : connections_) connection->setLighterWhenHot(on);
    // The printer being tried isn't in connections_ until connectionReady keeps it, so the loop
    // above misses it.
    if (trying_) trying_->setLighterWhenHot(on);
    if (changed) emit lighterWhenHotChanged();
}

void PrinterManager::keptDidChange() {
    emit keptChanged();
}

// Queries.

std::vector<PrinterManager::Connection> PrinterManager::printers() const {
    std::vector<Connection> found;
    // The kept list sets the order. Walking connections_ instead would sort the printers by
    // identifier.
    for (const auto& printer : kept_.printers()) {
        auto connection = connections_.find(printer.id);
        if (connection != connections_.end()) found.push_back(connection->second);
    }
    return found;
}

PrinterManager::Connection PrinterManager::defaultPrinter() const {
    const auto first = kept_.defaultPrinter();
    if (!first) return nullptr;
    auto connection = connections_.find(first->id);
    return connection == connections_.end() ? nullptr : connection->second;
}

bool PrinterManager::isDefault(const PrinterConnection& connection) const {
    // A connection still being tried isn't the default, whatever the kept list says about its
    // identifier.
    return trying_.get() != &connection && kept_.isDefault(connection.id());
}

PrinterManager::Connection PrinterManager::printer(const std::optional<std::string>& nameOrID) const {
    if (!nameOrID) return defaultPrinter();
    // Text that reads as an identifier but matches no connection isn't refused here: it falls
    // through and is looked up as a name.
    if (const auto id = uuidFromText(*nameOrID)) {
        auto connection = connections_.find(*id);
        if (connection != connections_.end()) return connection->second;
    }
    const auto named = kept_.printerNamed(*nameOrID);
    if (!named) return nullptr;
    auto connection = connections_.find(named->id);
    return connection == connections_.end() ? nullptr : connection->second;
}

bool PrinterManager::anyReady() const {
    return std::any_of(connections_.begin(), connections_.end(),
                       [](const auto& entry) { return entry.second->state() == PrinterConnection::State::ready; });
}

bool PrinterManager::anyPrinting() const {
    return std::any_of(connections_.begin(), connections_.end(),
                       [](const auto& entry) { return entry.second->isPrinting(); });
}

PrinterManager::Connection PrinterManager::virtualConnection() const {
    const auto printer = kept_.virtualPrinter();
    if (!printer) return nullptr;
    auto connection = connections_.find(printer->id);
    return connection == connections_.end() ? nullptr : connection->second;
}

// Management.

void PrinterManager::addVirtualPrinter() {
    const auto printer = kept_.addVirtual(QUuid::createUuid());
    // No value means that the list took no further virtual printer; nothing is saved or signalled
    // then.
    if (!printer) return;
    keptDidChange();
    logLine("Keeping a virtual printer, " + printer->name + ": prints to it come out of the notch");
    addConnection(*printer);
    saveKept();
    if (onChange) onChange();
    const Connection connection = connections_.at(printer->id);
    // There is no radio link to wait for, so readiness is announced from here, after onChange.
    // Bluetooth printers reach the same callback through connectionReady.
    if (onReady) onReady(*connection);
}

void PrinterManager::forget(PrinterConnection& connection) {
    // Erasing the map entry may drop the last other owner. This share keeps the reference valid to
    // the end of the method, and releaseLater extends it past any callback of the connection that
    // led here.
    const Connection keep = connection.shared_from_this();
    const QUuid id = connection.id();
    logLine("Forgetting " + connection.name() + " " + shortID(id));
    // The entry goes before the link is cancelled, so a disconnect reported for it finds no
    // connection in centralDidDisconnect and starts no retry.
    if (connections_.erase(id) > 0) emit connectionsChanged();
    cancelConnectTimeout(id);
    if (connection.peripheral() && central_) central_->cancelPeripheralConnection(connection.peripheral());
    connection.detach();
    kept_.remove(id);
    choice_.forget(id);
    // Forgetting can change whether choice_ is adding, so the property is taken from it again
    // instead of being left as it was.
    setIsAdding(choice_.isAdding());
    keptDidChange();
    saveKept();
    if (onChange) onChange();
    rescan(Duration::zero());
    releaseLater(keep);
}

std::optional<std::string> PrinterManager::nameProblem(const PrinterConnection& connection,
                                                       std::string_view name) const {
    return kept_.nameProblem(name, connection.id());
}

bool PrinterManager::rename(PrinterConnection& connection, std::string_view name) {
    if (!kept_.rename(connection.id(), name)) return false;
    const auto printer = kept_.printer(connection.id());
    if (!printer) return false;
    // The name is read back from the kept list and compared with the connection's. An accepted
    // rename that leaves the name as it was still returns true, but logs, saves and signals
    // nothing.
    if (connection.name() != printer->name) {
        logLine("Renaming " + connection.name() + " " + shortID(connection.id()) + " to " + printer->name);
        connection.setName(printer->name);
        keptDidChange();
        saveKept();
        if (onChange) onChange();
    }
    return true;
}

void PrinterManager::setIntensity(PrinterConnection& connection, int value) {
    kept_.setIntensity(connection.id(), value);
    const auto printer = kept_.printer(connection.id());
    // The stored value is preferred to the argument, so that the connection and the kept list
    // agree. The argument is used when the connection isn't in the list.
    connection.setIntensity(printer ? printer->intensity : value);
    keptDidChange();
    saveKept();
}

void PrinterManager::setElsewhere(std::vector<KeptPrinters::Elsewhere> elsewhere) {
    if (elsewhere == kept_.elsewhere()) return;
    kept_.setElsewhere(std::move(elsewhere));
    // Observers are told, but unlike the other changes to the kept list this one is neither saved
    // here nor reported through onChange.
    keptDidChange();
}

void PrinterManager::makeDefault(PrinterConnection& connection) {
    if (kept_.isDefault(connection.id()) || !kept_.contains(connection.id())) return;
    logLine("Making " + connection.name() + " " + shortID(connection.id()) + " the default");
    kept_.makeDefault(connection.id());
    keptDidChange();
    saveKept();
    if (onChange) onChange();
}

void PrinterManager::move(PrinterConnection& connection, int offset) {
    const auto& printers = kept_.printers();
    auto found = std::find_if(printers.begin(), printers.end(),
                              [&](const KeptPrinters::Printer& printer) { return printer.id == connection.id(); });
    if (found == printers.end()) return;
    const int index = int(found - printers.begin());
    // The identifiers are copied because the move changes the list itself; without a copy there
    // would be no old order to compare with.
    std::vector<QUuid> before;
    for (const auto& printer : printers) before.push_back(printer.id);
    // The offset is relative: the printer at index 1 with offset 1 asks for index 2, and the first
    // with offset -1 asks for -1. The range isn't checked here; the comparison below shows whether
    // anything moved.
    kept_.move(connection.id(), index + offset);
    std::vector<QUuid> after;
    for (const auto& printer : kept_.printers()) after.push_back(printer.id);
    if (after == before) return;
    keptDidChange();
    saveKept();
    if (onChange) onChange();
}

} // namespace quillop
