#pragma once

#include "PrinterBluetooth/BlueZObjectTree.h"
#include "PrinterBluetooth/Central.h"
#include "Runtime/Clock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

class QDBusServiceWatcher;

namespace quillop {

class BlueZPeripheral;

// The central over BlueZ's D-Bus API: the first adapter's power and discovery, its devices with their signal
// strength, and links to them. Every call is asynchronous (a blocking call can hang for the bus's whole
// time-out); the object tree is read once with GetManagedObjects and then followed through the object manager's
// and the properties' signals.
//
// BlueZ connects a device only while it is in range, and fails the call otherwise. So a connect request waits
// for the device to be seen advertising (or takes a link that BlueZ already holds at once), and after a failed
// attempt it waits for a fresh advertisement rather than trying again and again.
class BlueZCentral final : public QObject, public Central {
    Q_OBJECT

public:
    // `bus` is the system bus in the application; `clock` paces the peripherals' small waits.
    BlueZCentral(QDBusConnection bus, Clock& clock, QObject* parent = nullptr);
    ~BlueZCentral() override;

    CentralState state() const override { return state_; }
    bool isScanning() const override { return scanning_; }
    void scanForPeripherals() override;
    void stopScan() override;
    void connect(const std::shared_ptr<Peripheral>& peripheral) override;
    void cancelPeripheralConnection(const std::shared_ptr<Peripheral>& peripheral) override;
    std::vector<std::shared_ptr<Peripheral>>
    retrieveConnectedPeripherals(const std::vector<GattUUID>& services) override;
    std::vector<std::shared_ptr<Peripheral>> retrievePeripherals(const std::vector<QUuid>& identifiers) override;

    // For the peripherals.
    QDBusConnection& bus() { return bus_; }
    Clock& clock() { return clock_; }
    const BlueZObjectTree& tree() const { return tree_; }
    // Whether `peripheral` is the current object of its device and its link is up.
    bool isLinkUp(const BlueZPeripheral& peripheral) const;
    // Sends a method call to BlueZ and calls `answered` with the reply or error, on this object's thread.
    void call(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments,
              QObject* context, std::function<void(const QDBusMessage&)> answered, int timeoutMs = 10000);
    // A call that BlueZ or the bus refused shows the central as unauthorized.
    void noteReply(const QDBusMessage& reply);

private slots:
    void interfacesAdded(const QDBusMessage& message);
    void interfacesRemoved(const QDBusMessage& message);
    void propertiesChanged(const QDBusMessage& message);

private:
    struct Link {
        // A connect request is pending or the link is up.
        bool wanted = false;
        bool callInFlight = false;
        // centralDidConnect was reported and no disconnect since.
        bool up = false;
        // Counts cancels and losses; answers that arrive across one are stale.
        int epoch = 0;
        // Advertisements seen, and the count at the last Connect call.
        int sightings = 0;
        int attemptedAt = -1;
    };

    void loadObjects();
    void serviceGone();
    void updateState();
    void setState(CentralState state);
    QString adapterPath() const;
    bool isOurDevice(const QString& path) const;
    std::shared_ptr<BlueZPeripheral> peripheralAt(const QString& path);
    QString pathOf(const Peripheral& peripheral) const;
    void deviceChanged(const QString& path, const QVariantMap& changed, const QStringList& invalidated);
    void deviceRemoved(const QString& path);
    void sighted(const QString& path);
    void tryConnect(const QString& path);
    void connectAnswered(const QString& path, int epoch, const QDBusMessage& reply);
    void linkUp(const QString& path);
    void linkLost(const QString& path);
    void dropAllLinks();
    // Runs `action` at the next turn of the event loop, unless this central is gone by then.
    void later(std::function<void()> action);

    QDBusConnection bus_;
    Clock& clock_;
    QDBusServiceWatcher* watcher_;
    BlueZObjectTree tree_;
    CentralState state_ = CentralState::unknown;
    bool loaded_ = false;
    bool serviceUp_ = false;
    bool refused_ = false;
    bool scanning_ = false;
    // Counts object loads, so that a late answer of an older one is dropped.
    int loadGeneration_ = 0;
    std::map<QString, std::shared_ptr<BlueZPeripheral>> peripherals_;
    std::map<QString, Link> links_;
};

} // namespace quillop
