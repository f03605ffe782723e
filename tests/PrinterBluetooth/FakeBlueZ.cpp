// The fake BlueZ's objects, their properties and the object manager's signals.
#include "FakeBlueZ.h"
#include "FakeBlueZDevice.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMetaObject>

namespace quillop::test {

FakeBlueZ::FakeBlueZ(QDBusConnection bus, Clock& clock, bool withAdapter)
    : bus_(std::move(bus)), clock_(clock), withAdapter_(withAdapter) {
    // QtDBus can only marshal custom types that have been registered, so this comes before any
    // message is sent.
    BlueZ::registerTypes();
}

// The service name goes first, so clients see BlueZ leave the bus before its objects and devices
// are taken apart.
FakeBlueZ::~FakeBlueZ() {
    bus_.unregisterService(BlueZ::service);
    bus_.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    for (auto& [path, device] : devices_) {
        releaseSocket(*device);
        // The printers are shared with the test and may outlive this object, while the delegate
        // they point to belongs to the device and dies with it.
        if (device->printer) device->printer->setDelegate(nullptr);
    }
}

// The object is registered before the name, so a client that sees the name appear can call at
// once. SubPath lets this one object answer for every path below the root. If the first step
// fails, the name is not requested.
bool FakeBlueZ::publish() {
    return bus_.registerVirtualObject(QStringLiteral("/"), this, QDBusConnection::SubPath) &&
           bus_.registerService(BlueZ::service);
}

// Only stores the device; no signal goes out. The path comes from the address: C0:FF:EE:00:00:70
// becomes dev_C0_FF_EE_00_00_70 below the adapter. Adding the same address again replaces the
// earlier device.
QString FakeBlueZ::addDevice(const QString& address, const QString& name, int rssi,
                             std::shared_ptr<FakeMXW01Printer> printer) {
    auto device = std::make_unique<Device>();
    device->path = adapterPath + QStringLiteral("/dev_") + QString(address).replace(':', '_');
    device->address = address;
    device->name = name;
    device->rssi = rssi;
    device->printer = std::move(printer);
    if (device->printer) {
        // The side is given a reference to the device. That stays valid when the pointer moves
        // into the map, because the device itself does not move.
        device->side = std::make_unique<PrinterSide>(*this, *device);
        device->printer->setDelegate(device->side.get());
    }
    // Copied first, since device is null after the move below.
    const QString path = device->path;
    devices_[path] = std::move(device);
    return path;
}

// Sets a flag and nothing more: no signal is sent, and an unknown path is ignored.
void FakeBlueZ::setInRange(const QString& path, bool inRange) {
    if (Device* device = deviceAt(path)) device->inRange = inRange;
}

void FakeBlueZ::setRefusesLinks(const QString& path, bool refuses) {
    if (Device* device = deviceAt(path)) device->refusesLinks = refuses;
}

// Makes a link as if something other than the client had asked for it. An unknown path or a device
// already linked is left alone.
void FakeBlueZ::linkNow(const QString& path) {
    Device* device = deviceAt(path);
    if (!device || device->connected) return;
    if (!device->exported) {
        device->exported = true;
        // Announced before connecting, so clients know the device, still with Connected false,
        // when its link comes up.
        emitInterfacesAdded(path, {{BlueZ::deviceInterface, deviceProperties(*device)}});
    }
    connectDevice(*device);
}

bool FakeBlueZ::isConnected(const QString& path) const {
    const Device* device = deviceAt(path);
    return device && device->connected;
}

// An unknown path also gives 0, so a mistyped path looks like a device that was never asked.
int FakeBlueZ::connectCalls(const QString& path) const {
    const Device* device = deviceAt(path);
    return device ? device->connectCalls : 0;
}

// The map keeps ownership; the pointer is null for an unknown path.
FakeBlueZ::Device* FakeBlueZ::deviceAt(const QString& path) {
    auto found = devices_.find(path);
    return found == devices_.end() ? nullptr : found->second.get();
}

const FakeBlueZ::Device* FakeBlueZ::deviceAt(const QString& path) const {
    auto found = devices_.find(path);
    return found == devices_.end() ? nullptr : found->second.get();
}

// Finds the device that a service or characteristic path lies under. The added slash keeps one
// path from matching another that merely starts with the same text, and it also means a device's
// own path finds nothing.
FakeBlueZ::Device* FakeBlueZ::deviceOwning(const QString& path) {
    for (auto& [devicePath, device] : devices_)
        if (path.startsWith(devicePath + QLatin1Char('/'))) return device.get();
    return nullptr;
}

QVariantMap FakeBlueZ::adapterProperties() const {
    return {{QStringLiteral("Address"), QStringLiteral("00:1A:7D:DA:71:13")},
            {QStringLiteral("Name"), QStringLiteral("fake")},
            {QStringLiteral("Powered"), powered_},
            {QStringLiteral("Discovering"), discovering_}};
}

// Built afresh on each call from the device's current fields. ServicesResolved follows Connected,
// so services count as resolved as soon as the link is up. A device without a name has its address
// as Alias and no Name at all.
QVariantMap FakeBlueZ::deviceProperties(const Device& device) const {
    QVariantMap properties{{QStringLiteral("Address"), device.address},
                           {QStringLiteral("AddressType"), QStringLiteral("public")},
                           {QStringLiteral("Alias"), device.name.isEmpty() ? device.address : device.name},
                           {QStringLiteral("Adapter"), QVariant::fromValue(QDBusObjectPath(adapterPath))},
                           {QStringLiteral("Connected"), device.connected},
                           {QStringLiteral("ServicesResolved"), device.connected},
                           {QStringLiteral("Paired"), false},
                           {QStringLiteral("Trusted"), false}};
    if (!device.name.isEmpty()) properties[QStringLiteral("Name")] = device.name;
    // BlueZ types RSSI as a signed 16-bit value, so the int is narrowed before it is wrapped.
    if (device.rssiPresent) properties[QStringLiteral("RSSI")] = QVariant::fromValue(qint16(device.rssi));
    QStringList uuids;
    if (device.printer) uuids << longUUID(MXW01Gatt::service);
    properties[QStringLiteral("UUIDs")] = uuids;
    return properties;
}

// Empty for a device that is not a printer or not linked, so GATT objects exist only as long as
// the link does.
std::vector<QString> FakeBlueZ::gattPaths(const Device& device) const {
    if (!device.printer || !device.connected) return {};
    return {device.servicePath(), device.characteristicPath(MXW01Gatt::commands),
            device.characteristicPath(MXW01Gatt::notifications), device.characteristicPath(MXW01Gatt::rows)};
}

// Returns an empty map when the path is neither the service nor one of the device's
// characteristics.
BlueZ::InterfaceMap FakeBlueZ::gattObject(const Device& device, const QString& path) const {
    if (path == device.servicePath()) {
        return {{BlueZ::gattServiceInterface,
                 {{QStringLiteral("UUID"), longUUID(MXW01Gatt::service)},
                  {QStringLiteral("Device"), QVariant::fromValue(QDBusObjectPath(device.path))},
                  {QStringLiteral("Primary"), true}}}};
    }
    const auto uuid = device.characteristicAt(path);
    if (!uuid) return {};
    QStringList flags;
    // Notifications can only be subscribed to; commands and rows can only be written, with or
    // without a response.
    if (*uuid == MXW01Gatt::notifications) {
        flags << QStringLiteral("notify");
    } else {
        flags << QStringLiteral("write-without-response") << QStringLiteral("write");
    }
    QVariantMap properties{{QStringLiteral("UUID"), longUUID(*uuid)},
                           {QStringLiteral("Service"), QVariant::fromValue(QDBusObjectPath(device.servicePath()))},
                           {QStringLiteral("Flags"), flags},
                           {QStringLiteral("Value"), QByteArray()}};
    if (*uuid == MXW01Gatt::notifications) properties[QStringLiteral("Notifying")] = device.notifying;
    // A negative socket means that no write socket has been handed out.
    if (*uuid == MXW01Gatt::rows) properties[QStringLiteral("WriteAcquired")] = device.socket >= 0;
    return {{BlueZ::gattCharacteristicInterface, properties}};
}

// Without an adapter the list is empty even if devices were added. Devices not yet exported are
// left out, along with their GATT objects.
BlueZ::ManagedObjects FakeBlueZ::managedObjects() const {
    BlueZ::ManagedObjects objects;
    if (!withAdapter_) return objects;
    objects[QDBusObjectPath(adapterPath)] = {{BlueZ::adapterInterface, adapterProperties()}};
    for (const auto& [path, device] : devices_) {
        if (!device->exported) continue;
        objects[QDBusObjectPath(path)] = {{BlueZ::deviceInterface, deviceProperties(*device)}};
        for (const QString& gatt : gattPaths(*device)) objects[QDBusObjectPath(gatt)] = gattObject(*device, gatt);
    }
    return objects;
}

// Tries the adapter, then the devices, then the GATT objects of linked printers. No value means
// that the object or the interface does not exist right now, as for a characteristic after its
// link has gone.
std::optional<QVariantMap> FakeBlueZ::propertiesOf(const QString& path, const QString& interface) const {
    if (withAdapter_ && path == adapterPath && interface == BlueZ::adapterInterface) return adapterProperties();
    if (const Device* device = deviceAt(path); device && device->exported && interface == BlueZ::deviceInterface)
        return deviceProperties(*device);
    for (const auto& [devicePath, device] : devices_) {
        for (const QString& gatt : gattPaths(*device)) {
            if (gatt != path) continue;
            const BlueZ::InterfaceMap object = gattObject(*device, gatt);
            if (object.contains(interface)) return object.value(interface);
        }
    }
    return std::nullopt;
}

// Sends just what it is given, so the fields must be changed before the call, or a client that
// asks back would read the old values.
void FakeBlueZ::emitPropertiesChanged(const QString& path, const QString& interface, const QVariantMap& changed,
                                      const QStringList& invalidated) {
    QDBusMessage signal =
        QDBusMessage::createSignal(path, BlueZ::propertiesInterface, QStringLiteral("PropertiesChanged"));
    signal << interface << changed << invalidated;
    bus_.send(signal);
}

// The signal comes from the root path, where the object manager lives; the object it concerns is
// the first argument.
void FakeBlueZ::emitInterfacesAdded(const QString& path, const BlueZ::InterfaceMap& interfaces) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), BlueZ::objectManagerInterface,
                                                     QStringLiteral("InterfacesAdded"));
    signal << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(interfaces);
    bus_.send(signal);
}

void FakeBlueZ::emitInterfacesRemoved(const QString& path, const QStringList& interfaces) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/"), BlueZ::objectManagerInterface,
                                                     QStringLiteral("InterfacesRemoved"));
    signal << QVariant::fromValue(QDBusObjectPath(path)) << interfaces;
    bus_.send(signal);
}

// Offers no description of the objects, so clients have to know the interfaces beforehand.
QString FakeBlueZ::introspect(const QString&) const {
    return QString();
}

// Returning true tells QtDBus that the message is taken, though the answer is sent later. Queued
// calls run in the order they were posted, so messages are handled in the order they were
// delivered.
bool FakeBlueZ::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    // Handled on this object's thread, whichever thread the bus delivers on.
    std::weak_ptr<int> alive = alive_;
    QMetaObject::invokeMethod(
        this,
        [this, alive, message] {
            // The lambda holds only a weak reference, so it does not prolong anything: once the
            // token is gone, the message is dropped unanswered.
            if (!alive.expired()) handle(message);
        },
        Qt::QueuedConnection);
    return true;
}

void FakeBlueZ::reply(const QDBusMessage& message, const QVariantList& arguments) {
    bus_.send(message.createReply(arguments));
}

// The name is the D-Bus error name, which a client can use to tell one kind of failure from
// another; the text is the message that goes with it.
void FakeBlueZ::fail(const QDBusMessage& message, const QString& name, const QString& text) {
    bus_.send(message.createErrorReply(name, text));
}

} // namespace quillop::test
