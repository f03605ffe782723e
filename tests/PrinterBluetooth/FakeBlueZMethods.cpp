// The fake BlueZ's methods: properties, the adapter's discovery and power, devices' links.
#include "FakeBlueZ.h"
#include "FakeBlueZDevice.h"

#include <QDBusObjectPath>
#include <QDBusVariant>

#include <chrono>

namespace quillop::test {

namespace {
using namespace std::chrono_literals;
// How often a device in range advertises, and how long BlueZ takes to link or to give up on a device.
constexpr Duration advertisingInterval = 100ms;
constexpr Duration blueZLinkTime = 30ms;
constexpr Duration failTime = 200ms;

const QString unknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
} // namespace

// The first matching branch decides. A device answers Device calls once it has been exported, and
// its characteristics answer while a printer behind them is linked. So a Connect sent to a device
// that no discovery has announced yet falls through to UnknownMethod, as does an adapter call when
// the fake was built without an adapter.
void FakeBlueZ::handle(const QDBusMessage& message) {
    if (refuseEverything) {
        fail(message, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
             QStringLiteral("Rejected send message"));
        return;
    }
    const QString path = message.path();
    const QString interface = message.interface();
    if (interface == BlueZ::objectManagerInterface && message.member() == QLatin1String("GetManagedObjects") &&
        path == QLatin1String("/")) {
        reply(message, {QVariant::fromValue(managedObjects())});
    } else if (interface == BlueZ::propertiesInterface) {
        properties(message);
    } else if (interface == BlueZ::adapterInterface && withAdapter_ && path == adapterPath) {
        adapterMethod(message);
    } else if (Device* device = deviceAt(path); device && device->exported && interface == BlueZ::deviceInterface) {
        deviceMethod(*device, message);
    } else if (Device* owner = deviceOwning(path);
               owner && owner->connected && owner->printer && interface == BlueZ::gattCharacteristicInterface) {
        characteristicMethod(*owner, path, message);
    } else {
        fail(message, unknownMethod, QStringLiteral("No such method here"));
    }
}

// The interface being asked about is the call's first argument, not the interface of the message
// itself. It is looked up before the member is examined, so Get, GetAll and Set on an interface
// the object lacks all fail in the same way.
void FakeBlueZ::properties(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    const QString interface = arguments.value(0).toString();
    const auto values = propertiesOf(message.path(), interface);
    if (!values) {
        fail(message, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("No such interface"));
        return;
    }
    if (message.member() == QLatin1String("GetAll")) {
        reply(message, {*values});
    } else if (message.member() == QLatin1String("Get") && values->contains(arguments.value(1).toString())) {
        // Get is declared to return a D-Bus variant, so the value needs the QDBusVariant wrapper.
        // GetAll needs none because its map already carries variants.
        reply(message, {QVariant::fromValue(QDBusVariant(values->value(arguments.value(1).toString())))});
    } else if (message.member() == QLatin1String("Set") && interface == BlueZ::adapterInterface &&
               arguments.value(1).toString() == QLatin1String("Powered")) {
        // The switch happens before the reply, so the client sees the property changes it caused
        // ahead of the answer to its Set.
        setPowered(arguments.value(2).value<QDBusVariant>().variant().toBool());
        reply(message);
    } else {
        fail(message, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("No such property"));
    }
}

void FakeBlueZ::adapterMethod(const QDBusMessage& message) {
    const QString member = message.member();
    if (member == QLatin1String("SetDiscoveryFilter")) {
        reply(message);
    } else if (!powered_) {
        fail(message, QStringLiteral("org.bluez.Error.NotReady"), QStringLiteral("Resource Not Ready"));
    } else if (member == QLatin1String("StartDiscovery")) {
        startDiscovery();
        reply(message);
    } else if (member == QLatin1String("StopDiscovery")) {
        stopDiscovery();
        reply(message);
    } else {
        fail(message, unknownMethod, member);
    }
}

// A timer left over from an earlier discovery is reused rather than doubled, which keeps a single
// chain of advertise() calls. If a discovery stops 40 ms into the 100 ms interval and another
// starts at 50 ms, the old timer serves the new one and devices are heard at 100 ms, not 150 ms.
void FakeBlueZ::startDiscovery() {
    if (discovering_) return;
    discovering_ = true;
    emitPropertiesChanged(adapterPath, BlueZ::adapterInterface, {{QStringLiteral("Discovering"), true}});
    if (advertising_) return;
    advertising_ = true;
    // The timer can outlive this object. The weak pointer expires along with alive_, so a late
    // callback returns before touching a member.
    std::weak_ptr<int> alive = alive_;
    clock_.callAfter(advertisingInterval, [this, alive] {
        if (!alive.expired()) advertise();
    });
}

// Runs once per interval and rearms itself until it finds the discovery stopped or the power off.
// The flag is cleared first so that a later startDiscovery() can begin a new chain.
void FakeBlueZ::advertise() {
    advertising_ = false;
    if (!discovering_ || !powered_) return;
    for (auto& [path, device] : devices_) {
        // rssiPresent limits a device to one report per discovery. Linking clears it too, so a
        // device that is dropped while the discovery still runs is reported again on the next
        // tick.
        if (!device->inRange || device->connected || device->rssiPresent) continue;
        device->rssiPresent = true;
        // The first time a device is heard its object appears with InterfacesAdded. The object
        // stays when the discovery ends, so in the next one the client hears of the device through
        // a changed RSSI, and a client that listens for new objects alone would miss it.
        if (!device->exported) {
            device->exported = true;
            emitInterfacesAdded(path, {{BlueZ::deviceInterface, deviceProperties(*device)}});
        } else {
            emitPropertiesChanged(path, BlueZ::deviceInterface,
                                  {{QStringLiteral("RSSI"), QVariant::fromValue(qint16(device->rssi))}});
        }
    }
    advertising_ = true;
    std::weak_ptr<int> alive = alive_;
    clock_.callAfter(advertisingInterval, [this, alive] {
        if (!alive.expired()) advertise();
    });
}

void FakeBlueZ::stopDiscovery() {
    if (!discovering_) return;
    discovering_ = false;
    // BlueZ forgets the signal strengths of what it heard when a discovery ends.
    for (auto& [path, device] : devices_) {
        if (!device->rssiPresent) continue;
        device->rssiPresent = false;
        if (device->exported) emitPropertiesChanged(path, BlueZ::deviceInterface, {}, {QStringLiteral("RSSI")});
    }
    emitPropertiesChanged(adapterPath, BlueZ::adapterInterface, {{QStringLiteral("Discovering"), false}});
}

void FakeBlueZ::setPowered(bool powered) {
    if (powered == powered_) return;
    // Links and the discovery are torn down while powered_ is still true, so their signals reach
    // the client before Powered turns false.
    if (!powered) {
        for (auto& [path, device] : devices_)
            if (device->connected) dropLink(*device);
        stopDiscovery();
    }
    powered_ = powered;
    emitPropertiesChanged(adapterPath, BlueZ::adapterInterface, {{QStringLiteral("Powered"), powered}});
}

void FakeBlueZ::deviceMethod(Device& device, const QDBusMessage& message) {
    const QString member = message.member();
    if (member == QLatin1String("Disconnect")) {
        if (device.connected) dropLink(device);
        reply(message);
        return;
    }
    if (member != QLatin1String("Connect")) {
        fail(message, unknownMethod, member);
        return;
    }
    // Attempts are counted before any check, so those refused for missing power or answered at
    // once on a live link count as well.
    ++device.connectCalls;
    if (!powered_) {
        fail(message, QStringLiteral("org.bluez.Error.NotReady"), QStringLiteral("Resource Not Ready"));
        return;
    }
    if (device.connected) {
        reply(message);
        return;
    }
    // The callback keeps the path and looks the device up again, so it holds no reference across
    // the delay.
    const QString path = device.path;
    std::weak_ptr<int> alive = alive_;
    // This picks the delay alone; the outcome is decided when the timer fires. A device that
    // leaves range during the 30 ms fails at 30 ms, and one that comes back during the 200 ms
    // links at 200 ms.
    const bool links = device.inRange && !device.refusesLinks;
    clock_.callAfter(links ? blueZLinkTime : failTime, [this, alive, path, message] {
        if (alive.expired()) return;
        Device* device = deviceAt(path);
        if (!device || !powered_ || !device->inRange || device->refusesLinks) {
            fail(message, QStringLiteral("org.bluez.Error.Failed"), QStringLiteral("le-connection-abort-by-local"));
            return;
        }
        // Two Connect calls may overlap. The later one finds the link made by the first and is
        // simply answered, without announcing the GATT objects twice.
        if (!device->connected) connectDevice(*device);
        reply(message);
    });
}

// The order is what a client relies on: Connected, then the GATT objects, then ServicesResolved,
// which tells it that the objects are complete and can be used. The printer is linked first
// because it ignores GATT requests while it has no link.
void FakeBlueZ::connectDevice(Device& device) {
    device.connected = true;
    device.rssiPresent = false;
    if (device.printer) device.printer->connect();
    emitPropertiesChanged(device.path, BlueZ::deviceInterface, {{QStringLiteral("Connected"), true}},
                          {QStringLiteral("RSSI")});
    for (const QString& gatt : gattPaths(device)) emitInterfacesAdded(gatt, gattObject(device, gatt));
    emitPropertiesChanged(device.path, BlueZ::deviceInterface, {{QStringLiteral("ServicesResolved"), true}});
}

// Undoes connectDevice() in the opposite order: ServicesResolved goes false, the GATT objects
// disappear from last to first, and Connected goes false at the end. The device's own state is
// reset before the printer disconnects, because that runs the printer's onDisconnected hook
// synchronously.
void FakeBlueZ::dropLink(Device& device) {
    const std::vector<QString> gatt = gattPaths(device);
    device.connected = false;
    device.notifying = false;
    device.pendingNotify.reset();
    releaseSocket(device);
    if (device.printer) device.printer->disconnect();
    emitPropertiesChanged(device.path, BlueZ::deviceInterface, {{QStringLiteral("ServicesResolved"), false}});
    for (auto it = gatt.rbegin(); it != gatt.rend(); ++it)
        emitInterfacesRemoved(
            *it, {*it == device.servicePath() ? BlueZ::gattServiceInterface : BlueZ::gattCharacteristicInterface});
    emitPropertiesChanged(device.path, BlueZ::deviceInterface, {{QStringLiteral("Connected"), false}});
}

} // namespace quillop::test
