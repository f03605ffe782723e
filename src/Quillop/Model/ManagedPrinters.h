#pragma once

#include "PrinterBluetooth/PrinterManager.h"
#include "Quillop/Model/AppPrinters.h"
#include "Quillop/Model/AppSettings.h"

#include <QDBusConnection>

namespace quillop {

// One printer connection of the manager, as the application reads it. Holds the connection, so a print keeps it
// alive until it has finished.
class ManagedPrinter final : public AppPrinter {
public:
    explicit ManagedPrinter(std::shared_ptr<PrinterConnection> connection) : connection_(std::move(connection)) {}

    QUuid id() const override { return connection_->id(); }
    KeptPrinters::Kind kind() const override { return connection_->kind(); }
    std::string name() const override { return connection_->name(); }
    bool isReady() const override { return connection_->isReady(); }
    bool isPrinting() const override { return connection_->isPrinting(); }
    std::optional<PrinterStatus> status() const override { return connection_->status(); }
    std::optional<int> printingAt() const override;
    bool isCooling() const override { return connection_->isCooling(); }
    int effectiveIntensity() const override { return connection_->effectiveIntensity(); }
    void refreshStatus(Duration olderThan) override { connection_->refreshStatus(olderThan); }
    QCoro::Task<> print(PrintJob job) override;

    PrinterConnection& connection() const { return *connection_; }

private:
    std::shared_ptr<PrinterConnection> connection_;
};

// The application's printers: the Bluetooth printer manager, which it owns, seen through the application's
// interface. The manager's callbacks are passed on to the ones the model sets.
class ManagedPrinters final : public AppPrinters {
public:
    // `settings` and `clock` outlive this object; `makeCentral` is called once, by start.
    ManagedPrinters(AppSettings& settings, bool lighterWhenHot, int intensity, Clock& clock,
                    PrinterManager::CentralFactory makeCentral);

    // The central over BlueZ on `bus` (the system bus in the application). Without that bus or BlueZ on it the
    // manager shows that Bluetooth can't be used.
    static PrinterManager::CentralFactory blueZ(Clock& clock, QDBusConnection bus);

    std::vector<KeptPrinters::Printer> kept() const override { return manager_.kept().printers(); }
    std::shared_ptr<AppPrinter> connection(const QUuid& id) const override;
    std::shared_ptr<AppPrinter> printer(const std::optional<std::string>& text) const override;
    void start() override { manager_.start(); }
    void setLighterWhenHot(bool on) override { manager_.setLighterWhenHot(on); }
    void setElsewhere(std::vector<KeptPrinters::Elsewhere> elsewhere) override {
        manager_.setElsewhere(std::move(elsewhere));
    }

    PrinterManager& manager() { return manager_; }

private:
    PrinterManager manager_;
};

} // namespace quillop
