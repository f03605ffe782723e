// The BlueZ central's view of BlueZ: the service coming and going, the object tree, the adapter's state.
#include "PrinterBluetooth/BlueZCentral.h"

#include "PrinterBluetooth/BlueZPeripheral.h"

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QMetaObject>

namespace quillop {

BlueZCentral::BlueZCentral(QDBusConnection bus, Clock& clock, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), clock_(clock),
      watcher_(new QDBusServiceWatcher(
          BlueZ::service, bus_, QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
          this)) {
    BlueZ::registerTypes();
    QObject::connect(watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] { loadObjects(); });
    QObject::connect(watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] { serviceGone(); });
    // The signals are subscribed to before the first load, so that a change made while the load is
    // under way is not missed. The empty path matches every object, since property changes are
    // sent from the path of the adapter, device or characteristic concerned.
    bus_.connect(BlueZ::service, QString(), BlueZ::objectManagerInterface, QStringLiteral("InterfacesAdded"), this,
                 SLOT(interfacesAdded(QDBusMessage)));
    bus_.connect(BlueZ::service, QString(), BlueZ::objectManagerInterface, QStringLiteral("InterfacesRemoved"), this,
                 SLOT(interfacesRemoved(QDBusMessage)));
    bus_.connect(BlueZ::service, QString(), BlueZ::propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(propertiesChanged(QDBusMessage)));
    // The watcher reports only later comings and goings, so a BlueZ that is already running has to
    // be found by loading at once.
    loadObjects();
}

// Peripherals are shared and may outlive the central, so each is told that its link is down while
// the central still exists.
BlueZCentral::~BlueZCentral() {
    for (auto& [path, peripheral] : peripherals_) peripheral->linkDown();
}

void BlueZCentral::call(const QString& path, const QString& interface, const QString& method,
                        const QVariantList& arguments, QObject* context,
                        std::function<void(const QDBusMessage&)> answered, int timeoutMs) {
    if (!bus_.isConnected()) {
        // No bus at all: a pending call on it never finishes, so answer the error ourselves, from the next turn.
        later([answered = std::move(answered)] {
            if (answered) answered(QDBusMessage::createError(QDBusError::Disconnected, QStringLiteral("no bus")));
        });
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(BlueZ::service, path, interface, method);
    message.setArguments(arguments);
    // The watcher is a child of `context`: when that object is destroyed before the reply comes,
    // the watcher goes with it and `answered` is not called.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, answered = std::move(answered)] {
        // Deletion waits for the event loop because this runs inside the watcher's own signal; the
        // reply can therefore still be read on the next line.
        watcher->deleteLater();
        if (answered) answered(watcher->reply());
    });
}

void BlueZCentral::noteReply(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ErrorMessage || !BlueZ::isRefusal(reply.errorName())) return;
    // The refusal sticks until a later load is answered, and updateState shows it only while the
    // service is up.
    refused_ = true;
    updateState();
}

void BlueZCentral::later(std::function<void()> action) {
    QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
}

void BlueZCentral::loadObjects() {
    const int generation = ++loadGeneration_;
    call(QStringLiteral("/"), BlueZ::objectManagerInterface, QStringLiteral("GetManagedObjects"), {}, this,
         [this, generation](const QDBusMessage& reply) {
             // Example: load 1 is under way when BlueZ restarts. serviceGone raises the count to 2
             // and the new load to 3, so the answer that carries 1 is ignored and cannot overwrite
             // the newer tree.
             if (generation != loadGeneration_) return;
             loaded_ = true;
             if (reply.type() == QDBusMessage::ErrorMessage) {
                 // A refusal means that BlueZ is there but will not serve us; any other error, that it is not.
                 refused_ = BlueZ::isRefusal(reply.errorName());
                 serviceUp_ = refused_;
                 tree_.clear();
                 updateState();
                 return;
             }
             serviceUp_ = true;
             refused_ = false;
             BlueZ::ManagedObjects objects;
             if (!reply.arguments().isEmpty())
                 objects = qdbus_cast<BlueZ::ManagedObjects>(reply.arguments().first().value<QDBusArgument>());
             tree_.reset(objects);
             updateState();
         });
}

// Raising the generation discards the answer of a load still under way. Marking the state as
// loaded lets updateState report unsupported even if no load was ever answered. Both maps are
// emptied before that report, so a delegate that reacts to it finds no peripheral or link of the
// old service.
void BlueZCentral::serviceGone() {
    ++loadGeneration_;
    loaded_ = true;
    serviceUp_ = false;
    tree_.clear();
    for (auto& [path, peripheral] : peripherals_) peripheral->linkDown();
    peripherals_.clear();
    links_.clear();
    updateState();
}

// Looked up in the tree at each call and not kept, so removing the adapter needs no bookkeeping
// here. An empty string means that there is none.
QString BlueZCentral::adapterPath() const {
    const auto adapters = tree_.pathsWith(BlueZ::adapterInterface);
    return adapters.empty() ? QString() : adapters.front();
}

bool BlueZCentral::isOurDevice(const QString& path) const {
    const QString adapter = adapterPath();
    // Without the emptiness test, a missing adapter and a device with no readable Adapter property
    // would both give an empty path and compare as equal.
    return !adapter.isEmpty() &&
           tree_.property(path, BlueZ::deviceInterface, QStringLiteral("Adapter")).value<QDBusObjectPath>().path() ==
               adapter;
}

// Derives the state afresh from the flags and the tree, so callers must change those first. Until
// the first load is answered the state stays unknown; a service that is up but has no adapter
// counts as unsupported.
void BlueZCentral::updateState() {
    if (!loaded_) return;
    CentralState state = CentralState::unsupported;
    if (serviceUp_ && refused_) {
        state = CentralState::unauthorized;
    } else if (serviceUp_) {
        const QString adapter = adapterPath();
        if (!adapter.isEmpty()) {
            const bool powered = tree_.property(adapter, BlueZ::adapterInterface, QStringLiteral("Powered")).toBool();
            state = powered ? CentralState::poweredOn : CentralState::poweredOff;
        }
    }
    setState(state);
}

// Reports each change once; setting the same state again does nothing. On leaving poweredOn the
// links and the scan are cleared before the delegate is called, so it sees the new state and
// isScanning() false together. Nothing here resumes the scan when the power returns.
void BlueZCentral::setState(CentralState state) {
    if (state == state_) return;
    if (state_ == CentralState::poweredOn) {
        // Links and scans end with the power; nothing is reported for them but the state.
        dropAllLinks();
        scanning_ = false;
    }
    state_ = state;
    if (auto* d = delegate()) d->centralDidUpdateState(*this);
}

void BlueZCentral::interfacesAdded(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // Before a load has succeeded the signal can be skipped: messages from one sender arrive in
    // order, so whatever was announced ahead of the load's reply is already in that reply.
    if (arguments.size() < 2 || !serviceUp_) return;
    const QString path = arguments[0].value<QDBusObjectPath>().path();
    const auto interfaces = qdbus_cast<BlueZ::InterfaceMap>(arguments[1].value<QDBusArgument>());
    // Read before the tree changes; afterwards the new adapter would look as if it had been there
    // already and the state would not be updated.
    const bool hadAdapter = !adapterPath().isEmpty();
    tree_.addInterfaces(path, interfaces);
    if (interfaces.contains(BlueZ::adapterInterface) && !hadAdapter) updateState();
    // A device announced without a signal strength enters the tree but does not count as a
    // sighting.
    if (interfaces.contains(BlueZ::deviceInterface) && isOurDevice(path) &&
        interfaces.value(BlueZ::deviceInterface).contains(QStringLiteral("RSSI")))
        sighted(path);
}

void BlueZCentral::interfacesRemoved(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2) return;
    const QString path = arguments[0].value<QDBusObjectPath>().path();
    const QStringList interfaces = arguments[1].toStringList();
    // Both questions are answered from the tree before the removal, which erases what they depend
    // on. The handlers run after it, so updateState no longer finds the removed adapter.
    const bool wasDevice =
        tree_.properties(path, BlueZ::deviceInterface) && interfaces.contains(BlueZ::deviceInterface);
    const bool wasAdapter = path == adapterPath() && interfaces.contains(BlueZ::adapterInterface);
    tree_.removeInterfaces(path, interfaces);
    if (wasDevice) deviceRemoved(path);
    if (wasAdapter) updateState();
}

void BlueZCentral::propertiesChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 3) return;
    const QString path = message.path();
    const QString interface = arguments[0].toString();
    const auto changed = qdbus_cast<QVariantMap>(arguments[1].value<QDBusArgument>());
    const QStringList invalidated = arguments[2].toStringList();
    // The tree is changed first because the branches below read it: updateState takes Powered from
    // the tree and not from this message.
    tree_.changeProperties(path, interface, changed, invalidated);

    if (interface == BlueZ::adapterInterface && path == adapterPath()) {
        if (changed.contains(QStringLiteral("Powered"))) updateState();
    } else if (interface == BlueZ::deviceInterface && isOurDevice(path)) {
        deviceChanged(path, changed, invalidated);
    } else if (interface == BlueZ::gattCharacteristicInterface && changed.contains(QStringLiteral("Value"))) {
        // BlueZ delivers a notification as a change of the characteristic's Value. The tree leads
        // from the characteristic to its service and from there to the device, whose path is the
        // key of the peripheral.
        const QString device =
            tree_
                .property(tree_.property(path, interface, QStringLiteral("Service")).value<QDBusObjectPath>().path(),
                          BlueZ::gattServiceInterface, QStringLiteral("Device"))
                .value<QDBusObjectPath>()
                .path();
        auto peripheral = peripherals_.find(device);
        // A value from a device that has no peripheral in the map is dropped.
        if (peripheral != peripherals_.end())
            peripheral->second->valueChanged(path, changed.value(QStringLiteral("Value")).toByteArray());
    }
}

// One signal can carry several properties, so their order here matters: a link coming up is
// handled before its resolved services, and a sighting last, when the link's new state is known.
void BlueZCentral::deviceChanged(const QString& path, const QVariantMap& changed, const QStringList&) {
    if (changed.contains(QStringLiteral("Connected"))) {
        if (changed.value(QStringLiteral("Connected")).toBool()) {
            linkUp(path);
        } else {
            linkLost(path);
        }
    }
    // An absent key reads as false, so this runs only when the services have just become resolved,
    // not when they are lost.
    if (changed.value(QStringLiteral("ServicesResolved")).toBool()) {
        auto peripheral = peripherals_.find(path);
        if (peripheral != peripherals_.end()) peripheral->second->servicesResolved();
    }
    if (changed.contains(QStringLiteral("RSSI"))) sighted(path);
}

} // namespace quillop
