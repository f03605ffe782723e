/*
 * Adapts the Bluetooth printer manager to the application's printer interface. Queries take a
 * connection from the manager and hand it out in a fresh wrapper; operations on one printer go the
 * other way, from the wrapper's id back to the manager's connection, and change nothing once that
 * is gone. The constructor ties the manager's callbacks and signals to the model's, with the
 * followed signals all ending in onUpdate, and the links to single connections are rebuilt
 * whenever the manager's set of them changes.
 */
#include "Quillop/Model/ManagedPrinters.h"

#include "PrinterBluetooth/BlueZCentral.h"

namespace quillop {

namespace {

// Makes a new wrapper on each call, so two pointers to the same printer differ: compare printers
// by id(). A null connection gives a null printer, not a wrapper that would dereference it.
std::shared_ptr<AppPrinter> managed(const PrinterManager::Connection& connection) {
    return connection ? std::make_shared<ManagedPrinter>(connection) : nullptr;
}

std::vector<std::shared_ptr<AppPrinter>> allManaged(const std::vector<PrinterManager::Connection>& connections) {
    std::vector<std::shared_ptr<AppPrinter>> printers;
    printers.reserve(connections.size());
    for (const auto& connection : connections) printers.push_back(managed(connection));
    return printers;
}

// Used while no showOnScreen is set: the job is dropped and the task ends without suspending, so
// whatever awaits it goes straight on.
QCoro::Task<> shownAtOnce(PrintJob) {
    co_return;
}

} // namespace

std::optional<int> ManagedPrinter::printingAt() const {
    const auto& at = connection_->printingAt();
    return at ? std::optional<int>(*at) : std::nullopt;
}

QCoro::Task<> ManagedPrinter::print(PrintJob job) {
    // Held by this frame until the print ends, even if the printer is forgotten meanwhile.
    const std::shared_ptr<PrinterConnection> connection = connection_;
    co_await connection->print(std::move(job));
}

ManagedPrinters::ManagedPrinters(AppSettings& settings, bool lighterWhenHot, int intensity, Clock& clock,
                                 PrinterManager::CentralFactory makeCentral)
    : manager_(lighterWhenHot, intensity, clock, settings.store(), std::move(makeCentral)) {
    // The model sets its callbacks after this object exists; each reads them when the manager calls.
    manager_.onReady = [this](PrinterConnection& connection) {
        // shared_from_this needs a connection that a shared_ptr already owns. The wrapper is a
        // temporary that lives for this call alone, so the callback must not keep its address.
        if (onReady) onReady(*managed(connection.shared_from_this()));
    };
    manager_.onNewPrinter = [this](PrinterConnection& connection) {
        if (onNewPrinter) onNewPrinter(*managed(connection.shared_from_this()));
    };
    manager_.onChange = [this] {
        if (onChange) onChange();
    };
    manager_.onStatus = [this](PrinterConnection& connection) {
        if (onStatus) onStatus(*managed(connection.shared_from_this()));
    };
    manager_.showOnScreen = [this](PrintJob job) {
        return showOnScreen ? showOnScreen(std::move(job)) : shownAtOnce(std::move(job));
    };

    // Everything the views read of the manager. The manager is the context of every connection made here, so
    // none outlives this object.
    for (const auto signal :
         {&PrinterManager::bluetoothChanged, &PrinterManager::keptChanged, &PrinterManager::isAddingChanged,
          &PrinterManager::tryingChanged, &PrinterManager::logChanged})
        QObject::connect(&manager_, signal, &manager_, [this] { updated(); });
    // Follows the new set before telling the model, so that a change made from within onUpdate is
    // already noticed on a new connection.
    QObject::connect(&manager_, &PrinterManager::connectionsChanged, &manager_, [this] {
        watchConnections();
        updated();
    });
    // Connections the manager already holds by now were there before the link above, so they are
    // followed from here.
    watchConnections();
}

void ManagedPrinters::watchConnections() {
    // The old links go first: a printer that stayed would otherwise be linked twice and call
    // onUpdate twice for one change. With two printers watched_ holds 2 x 10 = 20 links, and still
    // 20 after another call.
    for (const auto& watch : watched_) QObject::disconnect(watch);
    watched_.clear();
    // What the views read of each printer. The status's date comes with the status; the rows of a print change
    // none of these.
    for (const auto& [id, connection] : manager_.connections())
        for (const auto signal : {&PrinterConnection::nameChanged, &PrinterConnection::stateChanged,
                                  &PrinterConnection::statusChanged, &PrinterConnection::versionChanged,
                                  &PrinterConnection::modelChanged, &PrinterConnection::isPrintingChanged,
                                  &PrinterConnection::intensityChanged, &PrinterConnection::lighterWhenHotChanged,
                                  &PrinterConnection::printingAtChanged, &PrinterConnection::isCoolingChanged})
            watched_.push_back(QObject::connect(connection.get(), signal, &manager_, [this] { updated(); }));
}

void ManagedPrinters::updated() const {
    if (onUpdate) onUpdate();
}

PrinterManager::CentralFactory ManagedPrinters::blueZ(Clock& clock, QDBusConnection bus) {
    // The bus handle is copied but the clock is only referenced, so the clock must outlive the
    // factory's last call.
    return [&clock, bus]() -> std::unique_ptr<Central> { return std::make_unique<BlueZCentral>(bus, clock); };
}

std::shared_ptr<AppPrinter> ManagedPrinters::connection(const QUuid& id) const {
    const auto& connections = manager_.connections();
    const auto found = connections.find(id);
    return found == connections.end() ? nullptr : managed(found->second);
}

std::vector<std::shared_ptr<AppPrinter>> ManagedPrinters::shownPrinters() const {
    return allManaged(manager_.shownPrinters());
}

std::shared_ptr<AppPrinter> ManagedPrinters::printer(const std::optional<std::string>& text) const {
    return managed(manager_.printer(text));
}

// Looks up by id rather than using the wrapper's own connection, so a wrapper kept after its
// printer was forgotten gets null. The manager owns what is returned: use it at once and don't
// store it.
PrinterConnection* ManagedPrinters::connectionOf(const AppPrinter& printer) const {
    const auto& connections = manager_.connections();
    const auto found = connections.find(printer.id());
    return found == connections.end() ? nullptr : found->second.get();
}

std::optional<std::string> ManagedPrinters::nameProblem(const AppPrinter& printer, std::string_view name) const {
    // A printer that is gone is checked as a new one would be.
    if (const PrinterConnection* connection = connectionOf(printer)) return manager_.nameProblem(*connection, name);
    return manager_.kept().nameProblem(name, printer.id());
}

bool ManagedPrinters::rename(AppPrinter& printer, std::string_view name) {
    PrinterConnection* connection = connectionOf(printer);
    // False also when the printer is gone; the manager isn't asked then.
    return connection && manager_.rename(*connection, name);
}

void ManagedPrinters::setIntensity(AppPrinter& printer, int value) {
    if (PrinterConnection* connection = connectionOf(printer)) manager_.setIntensity(*connection, value);
}

void ManagedPrinters::makeDefault(AppPrinter& printer) {
    if (PrinterConnection* connection = connectionOf(printer)) manager_.makeDefault(*connection);
}

void ManagedPrinters::move(AppPrinter& printer, int offset) {
    if (PrinterConnection* connection = connectionOf(printer)) manager_.move(*connection, offset);
}

void ManagedPrinters::forget(AppPrinter& printer) {
    if (PrinterConnection* connection = connectionOf(printer)) manager_.forget(*connection);
}

} // namespace quillop
