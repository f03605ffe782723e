#pragma once

#include "PrinterBluetooth/PrinterManager.h"
#include "Quillop/Model/AppPrinters.h"
#include "Quillop/Model/AppSettings.h"

#include <QDBusConnection>
#include <QMetaObject>

namespace quillop {

// One printer connection of the manager, as the application reads it. Holds the connection, so a print keeps it
// alive until it has finished.
class ManagedPrinter final : public AppPrinter {
public:
    explicit ManagedPrinter(std::shared_ptr<PrinterConnection> connection) : connection_(std::move(connection)) {}

    QUuid id() const override { return connection_->id(); }
    KeptPrinters::Kind kind() const override { return connection_->kind(); }
    std::string name() const override { return connection_->name(); }
    int intensity() const override { return connection_->intensity(); }
    std::optional<std::string> model() const override { return connection_->model(); }
    std::optional<std::string> version() const override { return connection_->version(); }
    bool isReady() const override { return connection_->isReady(); }
    bool isPrinting() const override { return connection_->isPrinting(); }
    std::optional<PrinterStatus> status() const override { return connection_->status(); }
    std::optional<int> printingAt() const override;
    bool isCooling() const override { return connection_->isCooling(); }
    int effectiveIntensity() const override { return connection_->effectiveIntensity(); }
    std::string headline() const override { return quillop::headline(*connection_); }
    std::optional<std::string> details() const override { return quillop::details(*connection_); }
    void requestStatus() override { connection_->requestStatus(); }
    void refreshStatus(Duration olderThan) override { connection_->refreshStatus(olderThan); }
    void feedPaper(std::uint16_t count) override { connection_->feedPaper(count); }
    QCoro::Task<> print(PrintJob job) override;

    PrinterConnection& connection() const { return *connection_; }

private:
    std::shared_ptr<PrinterConnection> connection_;
};

// The application's printers: the Bluetooth printer manager, which it owns, seen through the application's
// interface. Every query, wording and operation is the manager's own; the manager's callbacks are passed on to
// the ones the model sets, and every change signal of the manager and of its connections to onUpdate.
class ManagedPrinters final : public AppPrinters {
public:
    // `settings` and `clock` outlive this object; `makeCentral` is called once, by start.
    ManagedPrinters(AppSettings& settings, bool lighterWhenHot, int intensity, Clock& clock,
                    PrinterManager::CentralFactory makeCentral);

    // The central over BlueZ on `bus` (the system bus in the application). Without that bus or BlueZ on it the
    // manager shows that Bluetooth can't be used.
    static PrinterManager::CentralFactory blueZ(Clock& clock, QDBusConnection bus);

    const KeptPrinters& kept() const override { return manager_.kept(); }
    std::shared_ptr<AppPrinter> connection(const QUuid& id) const override;
    const BluetoothState& bluetooth() const override { return manager_.bluetooth(); }
    bool isAdding() const override { return manager_.isAdding(); }
    const std::deque<std::string>& log() const override { return manager_.log(); }

    std::optional<std::string> headline() const override { return manager_.headline(); }
    std::vector<std::shared_ptr<AppPrinter>> shownPrinters() const override;
    std::string summary() const override { return manager_.summary(); }
    bool anyReady() const override { return manager_.anyReady(); }
    bool anyPrinting() const override { return manager_.anyPrinting(); }
    std::shared_ptr<AppPrinter> printer(const std::optional<std::string>& text) const override;

    std::optional<std::string> nameProblem(const AppPrinter& printer, std::string_view name) const override;
    bool rename(AppPrinter& printer, std::string_view name) override;
    void setIntensity(AppPrinter& printer, int value) override;
    void makeDefault(AppPrinter& printer) override;
    void move(AppPrinter& printer, int offset) override;
    void forget(AppPrinter& printer) override;
    void addVirtualPrinter() override { manager_.addVirtualPrinter(); }

    void start() override { manager_.start(); }
    void reconnect() override { manager_.reconnect(); }
    void startAdding() override { manager_.startAdding(); }
    void stopAdding() override { manager_.stopAdding(); }

    void setLighterWhenHot(bool on) override { manager_.setLighterWhenHot(on); }
    void setElsewhere(std::vector<KeptPrinters::Elsewhere> elsewhere) override {
        manager_.setElsewhere(std::move(elsewhere));
    }

    PrinterManager& manager() { return manager_; }

private:
    // The manager's connection of a kept printer; none once it is forgotten.
    PrinterConnection* connectionOf(const AppPrinter& printer) const;
    void updated() const;
    // Follows the change signals of the connections the manager holds now.
    void watchConnections();

    PrinterManager manager_;
    std::vector<QMetaObject::Connection> watched_;
};

} // namespace quillop
