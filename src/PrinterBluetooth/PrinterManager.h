#pragma once

#include "PrintRendering/PrintJob.h"
#include "PrinterBluetooth/BluetoothState.h"
#include "PrinterBluetooth/Central.h"
#include "PrinterBluetooth/PrinterConnection.h"
#include "PrinterProtocol/KeptPrinters.h"
#include "PrinterProtocol/PrinterChoice.h"
#include "Runtime/Clock.h"
#include "Runtime/SettingsFile.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <qcoro/qcorotask.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quillop {

// The one object through which the application reaches its printers: it owns the Bluetooth central, the kept
// printers and their storage, one connection per kept printer (Bluetooth or virtual), the printer being tried
// while a new one is added, and the last 500 lines of the printer log. It follows the computer's Bluetooth,
// scans while a printer is added or a kept one has no link, reaches kept printers directly as well, and retries
// links that fail or drop. Lives on the main thread; its observable properties signal only real changes.
class PrinterManager final : public QObject, public CentralDelegate {
    Q_OBJECT

public:
    using Bluetooth = BluetoothState;
    using Connection = std::shared_ptr<PrinterConnection>;
    using CentralFactory = std::function<std::unique_ptr<Central>()>;

    static constexpr std::size_t logLimit = 500;

    // `intensity` is used only when the legacy single-printer store is migrated. `settings` holds the kept list
    // and outlives the manager, as does `clock`; `makeCentral` is called once, by start.
    PrinterManager(bool lighterWhenHot, int intensity, Clock& clock, SettingsFile& settings, CentralFactory makeCentral,
                   QObject* parent = nullptr);
    ~PrinterManager() override;

    // Observable properties.
    const Bluetooth& bluetooth() const { return bluetooth_; }
    const KeptPrinters& kept() const { return kept_; }
    const std::map<QUuid, Connection>& connections() const { return connections_; }
    bool isAdding() const { return isAdding_; }
    const Connection& trying() const { return trying_; }
    bool lighterWhenHot() const { return lighterWhenHot_; }
    // Copied to every connection on each assignment, equal or not.
    void setLighterWhenHot(bool on);
    const std::deque<std::string>& log() const { return log_; }

    // Callbacks to the application, on the main thread. Each does nothing until set.
    std::function<void(PrinterConnection&)> onReady;
    std::function<void(PrinterConnection&)> onNewPrinter;
    std::function<void()> onChange;
    std::function<void(PrinterConnection&)> onStatus;
    // Where a virtual printer's print is shown; the print is done when the task finishes.
    std::function<QCoro::Task<>(PrintJob)> showOnScreen;

    // Queries.
    std::vector<Connection> printers() const;
    Connection defaultPrinter() const;
    bool isDefault(const PrinterConnection& connection) const;
    // By identifier (either letter case) or name; none given means the default printer.
    Connection printer(const std::optional<std::string>& nameOrID) const;
    bool anyReady() const;
    bool anyPrinting() const;
    Connection virtualConnection() const;

    // Management of the kept printers.
    void addVirtualPrinter();
    void forget(PrinterConnection& connection);
    std::optional<std::string> nameProblem(const PrinterConnection& connection, std::string_view name) const;
    bool rename(PrinterConnection& connection, std::string_view name);
    void setIntensity(PrinterConnection& connection, int value);
    void setElsewhere(std::vector<KeptPrinters::Elsewhere> elsewhere);
    void makeDefault(PrinterConnection& connection);
    void move(PrinterConnection& connection, int offset);

    // Bluetooth.
    void start();
    void reconnect();
    void reconnectPrinter(PrinterConnection& connection);
    void startAdding();
    void stopAdding();
    Central* central() const { return central_.get(); }

    // The status wording.
    std::optional<std::string> headline() const;
    std::vector<Connection> shownPrinters() const;
    std::string summary() const;

signals:
    void bluetoothChanged();
    void keptChanged();
    void connectionsChanged();
    void isAddingChanged();
    void tryingChanged();
    void lighterWhenHotChanged();
    void logChanged();

private:
    // CentralDelegate
    void centralDidUpdateState(Central& central) override;
    void centralDidDiscover(Central& central, const std::shared_ptr<Peripheral>& peripheral,
                            const std::optional<std::string>& localName, int rssi) override;
    void centralDidConnect(Central& central, const std::shared_ptr<Peripheral>& peripheral) override;
    void centralDidFailToConnect(Central& central, const std::shared_ptr<Peripheral>& peripheral,
                                 const std::optional<PeripheralError>& error) override;
    void centralDidDisconnect(Central& central, const std::shared_ptr<Peripheral>& peripheral,
                              const std::optional<PeripheralError>& error) override;

    // Setters of the observable properties.
    void setBluetooth(Bluetooth bluetooth);
    void setIsAdding(bool adding);
    void setTrying(Connection connection);
    // Keeps a connection alive until the event loop's next turn: a connection must not be deleted from inside one
    // of its own callbacks.
    void releaseLater(Connection connection);

    // Kept printers (PrinterManager.cpp, PrinterManagerStorage.cpp, PrinterManagerLog.cpp).
    void addConnection(const KeptPrinters::Printer& printer);
    void wire(const Connection& connection);
    static QCoro::Task<> showThroughManager(QPointer<PrinterManager> manager, PrintJob job);
    void logLine(const std::string& text);
    void saveKept();
    KeptPrinters loadKept(int intensity);
    void keptDidChange();

    // Discovery and connecting (PrinterManagerDiscovery.cpp, PrinterManagerLinks.cpp).
    void updateScanning();
    void reachKeptPrinters();
    void rescan(Duration delay);
    void stopListening();
    void takeStrongest();
    void connectPeripheral(const std::shared_ptr<Peripheral>& peripheral, const std::string& advertisedName,
                           const Connection& connection);
    Connection connectionFor(const Peripheral& peripheral) const;
    void connectionReady(PrinterConnection& connection);
    void connectionLost(PrinterConnection& connection);
    void linkLost(PrinterConnection& connection, Duration retryDelay);
    void becomeUnavailable(const std::string& text);
    void cancelConnectTimeout(const QUuid& id);

    Clock& clock_;
    SettingsFile& settings_;
    CentralFactory makeCentral_;

    Bluetooth bluetooth_ = Bluetooth::starting();
    KeptPrinters kept_;
    std::map<QUuid, Connection> connections_;
    bool isAdding_ = false;
    Connection trying_;
    bool lighterWhenHot_;
    std::deque<std::string> log_;

    std::unique_ptr<Central> central_;
    PrinterChoice choice_;
    std::map<QUuid, std::pair<std::shared_ptr<Peripheral>, std::string>> candidates_;
    TimerHandle listening_;
    std::set<QUuid> ignored_;
    std::map<QUuid, TimerHandle> connectTimeouts_;
    TimerHandle rescanning_;
    std::map<QUuid, std::shared_ptr<Peripheral>> reaching_;
};

// The headline of one printer's state, and its detail line when it is ready and has reported a status.
std::string headline(const PrinterConnection& connection);
std::optional<std::string> details(const PrinterConnection& connection);

} // namespace quillop
