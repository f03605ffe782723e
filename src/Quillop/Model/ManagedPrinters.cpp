#include "Quillop/Model/ManagedPrinters.h"

#include "PrinterBluetooth/BlueZCentral.h"

#include <QMetaObject>

namespace quillop {

namespace {

std::shared_ptr<AppPrinter> managed(const PrinterManager::Connection& connection) {
    return connection ? std::make_shared<ManagedPrinter>(connection) : nullptr;
}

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
}

PrinterManager::CentralFactory ManagedPrinters::blueZ(Clock& clock, QDBusConnection bus) {
    return [&clock, bus]() -> std::unique_ptr<Central> {
        return std::make_unique<BlueZCentral>(bus, clock);
    };
}

std::shared_ptr<AppPrinter> ManagedPrinters::connection(const QUuid& id) const {
    const auto& connections = manager_.connections();
    const auto found = connections.find(id);
    return found == connections.end() ? nullptr : managed(found->second);
}

std::shared_ptr<AppPrinter> ManagedPrinters::printer(const std::optional<std::string>& text) const {
    return managed(manager_.printer(text));
}

} // namespace quillop
