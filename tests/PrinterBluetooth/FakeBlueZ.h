#pragma once

// BlueZ as the Bluetooth backend sees it, on a private bus, in the test's own process: one adapter whose power
// the test switches, devices that advertise while a discovery runs and they are not connected, and for each
// printer the MXW01 GATT service in front of a FakeMXW01Printer. Commands come in by WriteValue, rows through the
// socket of AcquireWrite, which is read only while the printer's link has room (so the back pressure is real),
// and the printer's notifications go out as Value changes of AE02.

#include "FakeMXW01Printer.h"

#include "PrinterBluetooth/BlueZTypes.h"
#include "Runtime/Clock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace quillop::test {

class FakeBlueZ final : public QDBusVirtualObject {
    Q_OBJECT

public:
    static inline const QString adapterPath = QStringLiteral("/org/bluez/hci0");

    FakeBlueZ(QDBusConnection bus, Clock& clock, bool withAdapter = true);
    ~FakeBlueZ() override;

    // Takes the name org.bluez and serves the objects; false when the bus refused.
    bool publish();

    // A device in range; `printer` makes it an MXW01. Answers the device's object path.
    QString addDevice(const QString& address, const QString& name, int rssi,
                      std::shared_ptr<FakeMXW01Printer> printer = nullptr);
    // Leaves range (stops advertising; a connect attempt then fails) or comes back.
    void setInRange(const QString& path, bool inRange);
    // Connect attempts fail although the device is in range.
    void setRefusesLinks(const QString& path, bool refuses);
    // Another program links the device: BlueZ then holds it connected.
    void linkNow(const QString& path);
    // The user switches the adapter, as from the desktop's Bluetooth settings.
    void setPowered(bool powered);
    // Every call from a client is refused, as a bus policy would.
    bool refuseEverything = false;

    bool isConnected(const QString& path) const;
    bool isDiscovering() const { return discovering_; }
    int connectCalls(const QString& path) const;
    // WriteValue calls that arrived for the rows characteristic while its socket was held.
    int refusedRowWrites() const { return refusedRowWrites_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Device;
    class PrinterSide;

    void handle(const QDBusMessage& message);
    void reply(const QDBusMessage& message, const QVariantList& arguments = {});
    void fail(const QDBusMessage& message, const QString& name, const QString& text);

    // Objects and their properties.
    BlueZ::ManagedObjects managedObjects() const;
    QVariantMap adapterProperties() const;
    QVariantMap deviceProperties(const Device& device) const;
    BlueZ::InterfaceMap gattObject(const Device& device, const QString& path) const;
    std::vector<QString> gattPaths(const Device& device) const;
    std::optional<QVariantMap> propertiesOf(const QString& path, const QString& interface) const;
    void emitPropertiesChanged(const QString& path, const QString& interface, const QVariantMap& changed,
                               const QStringList& invalidated = {});
    void emitInterfacesAdded(const QString& path, const BlueZ::InterfaceMap& interfaces);
    void emitInterfacesRemoved(const QString& path, const QStringList& interfaces);

    // Methods (FakeBlueZMethods.cpp).
    void properties(const QDBusMessage& message);
    void adapterMethod(const QDBusMessage& message);
    void deviceMethod(Device& device, const QDBusMessage& message);
    void characteristicMethod(Device& device, const QString& path, const QDBusMessage& message);
    void startDiscovery();
    void stopDiscovery();
    void advertise();
    void connectDevice(Device& device);
    void dropLink(Device& device);

    // The printer's side (FakeBlueZPrinter.cpp).
    void acquireWrite(Device& device, const QDBusMessage& message);
    void readRows(Device& device);
    void releaseSocket(Device& device);

    Device* deviceAt(const QString& path);
    const Device* deviceAt(const QString& path) const;
    // The device a GATT object belongs to.
    Device* deviceOwning(const QString& path);

    QDBusConnection bus_;
    Clock& clock_;
    bool withAdapter_;
    bool powered_ = true;
    bool discovering_ = false;
    bool advertising_ = false;
    int refusedRowWrites_ = 0;
    std::map<QString, std::unique_ptr<Device>> devices_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace quillop::test
