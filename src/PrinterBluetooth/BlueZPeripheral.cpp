// A BlueZ device's GATT side: services and characteristics from the object tree, and notifications.
#include "PrinterBluetooth/BlueZPeripheral.h"

#include "PrinterBluetooth/BlueZCentral.h"
#include "PrinterBluetooth/BlueZTypes.h"

#include <QDBusObjectPath>
#include <QMetaObject>

#include <algorithm>

namespace quillop {

namespace {
// Gives nothing for a successful reply, which is how the delegate tells success from failure.
std::optional<PeripheralError> peripheralErrorOf(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ErrorMessage) return std::nullopt;
    const QString text = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return PeripheralError{text.toStdString()};
}

// An empty filter means no restriction, so it accepts every UUID.
bool wanted(const std::vector<GattUUID>& only, const GattUUID& uuid) {
    return only.empty() || std::find(only.begin(), only.end(), uuid) != only.end();
}
} // namespace

BlueZPeripheral::BlueZPeripheral(BlueZCentral& central, QString devicePath, QUuid identifier)
    : central_(&central), devicePath_(std::move(devicePath)), identifier_(identifier) {}

BlueZPeripheral::~BlueZPeripheral() {
    closeSocket();
}

// Also false once the central is destroyed, as the QPointer is then null. Methods that pass this
// check can use central_ without testing it again.
bool BlueZPeripheral::isUp() const {
    return central_ && central_->isLinkUp(*this);
}

void BlueZPeripheral::later(std::function<void()> action) {
    const int generation = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, generation, action = std::move(action)] {
            // An action queued under generation 4 is dropped if linkDown has made it 5 by the time
            // it runs, even when a new link is already up.
            if (generation == generation_ && isUp()) action();
        },
        Qt::QueuedConnection);
}

// Read from the device's entry in the tree, so it is available without a link.
std::optional<std::string> BlueZPeripheral::name() const {
    if (!central_) return std::nullopt;
    const QVariant name = central_->tree().property(devicePath_, BlueZ::deviceInterface, QStringLiteral("Name"));
    if (!name.isValid()) return std::nullopt;
    return name.toString().toStdString();
}

// May be called when no link was up; it then just resets what is already at its defaults. The
// delegate is not told here, that is the central's part.
void BlueZPeripheral::linkDown() {
    // Makes answers to calls still under way, and steps queued by later, recognise that their link
    // is over.
    ++generation_;
    pendingServices_.reset();
    services_.clear();
    characteristics_.clear();
    notifying_.clear();
    closeSocket();
    // Lets the next link ask for a row socket again.
    socketTried_ = false;
    maximumWriteLength_ = defaultWriteLength;
    queue_.clear();
    callInFlight_ = false;
    drainCheck_.cancel();
    readinessOwed_ = false;
}

void BlueZPeripheral::discoverServices(const std::vector<GattUUID>& only) {
    if (!isUp()) return;
    // Kept until the services can be listed, either in the step queued below or when
    // servicesResolved is called. A second request before that replaces the first one's filter.
    pendingServices_ = only;
    // BlueZ resolves the services by itself after connecting; they are listed once it says so.
    if (central_->tree().property(devicePath_, BlueZ::deviceInterface, QStringLiteral("ServicesResolved")).toBool())
        later([this] { deliverServices(); });
}

void BlueZPeripheral::servicesResolved() {
    if (pendingServices_ && isUp()) deliverServices();
}

// Both routes may fire for one request. Taking the pending filter away first means that the second
// finds nothing and the delegate is told once.
void BlueZPeripheral::deliverServices() {
    if (!pendingServices_) return;
    // A copy, because the reset below destroys the original.
    const std::vector<GattUUID> only = *pendingServices_;
    pendingServices_.reset();
    services_.clear();
    const BlueZObjectTree& tree = central_->tree();
    for (const QString& path : tree.pathsWith(BlueZ::gattServiceInterface, QStringLiteral("Device"), devicePath_)) {
        const auto uuid = GattUUID::fromText(
            tree.property(path, BlueZ::gattServiceInterface, QStringLiteral("UUID")).toString().toStdString());
        if (uuid && wanted(only, *uuid)) services_.push_back({*uuid, path.toStdString()});
    }
    // Reported even if no service matched; the list is then empty.
    if (auto* d = delegate()) d->peripheralDidDiscoverServices(*this, std::nullopt);
}

// Reads the characteristics from the tree at once but reports them later: after the answer to
// AcquireWrite if a row socket is to be requested, otherwise in the next turn of the event loop.
void BlueZPeripheral::discoverCharacteristics(const std::vector<GattUUID>& only, const GattService& service) {
    if (!isUp()) return;
    const BlueZObjectTree& tree = central_->tree();
    std::vector<GattCharacteristic> found;
    QString rows;
    for (const QString& path : tree.pathsWith(BlueZ::gattCharacteristicInterface, QStringLiteral("Service"),
                                              QString::fromStdString(service.handle))) {
        const auto uuid = GattUUID::fromText(
            tree.property(path, BlueZ::gattCharacteristicInterface, QStringLiteral("UUID")).toString().toStdString());
        if (!uuid || !wanted(only, *uuid)) continue;
        found.push_back({*uuid, path.toStdString()});
        const QStringList flags =
            tree.property(path, BlueZ::gattCharacteristicInterface, QStringLiteral("Flags")).toStringList();
        // The socket is only worth asking for if the characteristic takes writes without response.
        if (*uuid == MXW01Gatt::rows && flags.contains(QStringLiteral("write-without-response"))) rows = path;
    }
    // Stored before any report, so that the delegate can read them through characteristics().
    characteristics_[service.handle] = found;
    // The write length comes with the row socket, so the characteristics are reported once it is there.
    if (!rows.isEmpty() && !socketTried_) {
        // Asked for once per link. Its answer delivers the characteristics whether or not a socket
        // came of it, so nothing is queued here.
        acquireRowSocket(rows, service);
        return;
    }
    later([this, service] { deliverCharacteristics(service); });
}

void BlueZPeripheral::deliverCharacteristics(const GattService& service) {
    if (auto* d = delegate()) d->peripheralDidDiscoverCharacteristics(*this, service, std::nullopt);
}

// Returns a copy, which is empty for a service whose characteristics were not discovered on this
// link.
std::vector<GattCharacteristic> BlueZPeripheral::characteristics(const GattService& service) const {
    auto found = characteristics_.find(service.handle);
    return found == characteristics_.end() ? std::vector<GattCharacteristic>() : found->second;
}

// The subscription is recorded only when BlueZ confirms it. A failed start therefore leaves values
// unreported, and a failed stop keeps them coming; either way the delegate gets the error.
void BlueZPeripheral::setNotifyValue(bool enabled, const GattCharacteristic& characteristic) {
    if (!isUp()) return;
    const QString path = QString::fromStdString(characteristic.handle);
    const int generation = generation_;
    central_->call(path, BlueZ::gattCharacteristicInterface,
                   enabled ? QStringLiteral("StartNotify") : QStringLiteral("StopNotify"), {}, this,
                   [this, generation, enabled, characteristic, path](const QDBusMessage& reply) {
                       if (generation != generation_ || !isUp()) return;
                       const auto error = peripheralErrorOf(reply);
                       if (!error) {
                           if (enabled) {
                               notifying_.insert_or_assign(path, characteristic.uuid);
                           } else {
                               notifying_.erase(path);
                           }
                       }
                       if (auto* d = delegate()) d->peripheralDidUpdateNotificationState(*this, characteristic, error);
                   });
}

// Passes on changes only for characteristics in notifying_, which also supplies the UUID that the
// signal's path alone does not give.
void BlueZPeripheral::valueChanged(const QString& characteristicPath, const QByteArray& value) {
    auto subscribed = notifying_.find(characteristicPath);
    if (subscribed == notifying_.end() || !isUp()) return;
    const GattCharacteristic characteristic{subscribed->second, characteristicPath.toStdString()};
    // Converts signed chars to unsigned bytes without changing their bits: where char is signed,
    // -96 becomes 160, which is 0xA0.
    const std::vector<std::uint8_t> bytes(value.begin(), value.end());
    if (auto* d = delegate()) d->peripheralDidUpdateValue(*this, characteristic, bytes, std::nullopt);
}

} // namespace quillop
