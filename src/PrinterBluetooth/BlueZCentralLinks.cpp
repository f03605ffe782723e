// The BlueZ central's scans and links: discovery on the adapter, connect requests that wait for the device to be
// in range, cancelling, and finding known devices.
#include "PrinterBluetooth/BlueZCentral.h"

#include "PrinterBluetooth/BlueZPeripheral.h"
#include "PrinterBluetooth/PeripheralAddress.h"

#include <QDBusVariant>

namespace quillop {

namespace {
// BlueZ gives up on an LE connection by itself well within this.
constexpr int connectTimeoutMs = 60000;

// D-Bus errors may come without a message text; the error name then stands in, so the delegate
// does not get an empty reason.
PeripheralError errorOf(const QDBusMessage& reply) {
    const QString text = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return {text.toStdString()};
}
} // namespace

// Makes the peripheral on first use and hands out the same object for that path afterwards. pathOf
// and isLinkUp compare pointers, so a second object for a known path would not be recognised.
// Returns null, and stores nothing, while the device's address is missing or cannot be parsed.
std::shared_ptr<BlueZPeripheral> BlueZCentral::peripheralAt(const QString& path) {
    auto found = peripherals_.find(path);
    if (found != peripherals_.end()) return found->second;
    const QString address = tree_.property(path, BlueZ::deviceInterface, QStringLiteral("Address")).toString();
    const auto parsed = parseBluetoothAddress(address.toStdString());
    if (!parsed) return nullptr;
    auto peripheral = std::make_shared<BlueZPeripheral>(*this, path, peripheralIdentifier(*parsed));
    peripherals_.emplace(path, peripheral);
    return peripheral;
}

// Looks the peripheral up by identity, not by address. An object that deviceRemoved has dropped
// gives an empty path, which connect and cancelPeripheralConnection take as "ignore this".
QString BlueZCentral::pathOf(const Peripheral& peripheral) const {
    for (const auto& [path, known] : peripherals_)
        if (known.get() == &peripheral) return path;
    return QString();
}

// The path alone is not enough: after a device was removed and announced again, the path belongs
// to a new object, and the old one must not pass for linked.
bool BlueZCentral::isLinkUp(const BlueZPeripheral& peripheral) const {
    auto known = peripherals_.find(peripheral.devicePath());
    if (known == peripherals_.end() || known->second.get() != &peripheral) return false;
    auto link = links_.find(peripheral.devicePath());
    return link != links_.end() && link->second.up;
}

void BlueZCentral::scanForPeripherals() {
    if (state_ != CentralState::poweredOn || scanning_) return;
    scanning_ = true;
    const QString adapter = adapterPath();
    QVariantMap filter{{QStringLiteral("Transport"), QStringLiteral("le")}};
    call(adapter, BlueZ::adapterInterface, QStringLiteral("SetDiscoveryFilter"), {filter}, this, nullptr);
    call(adapter, BlueZ::adapterInterface, QStringLiteral("StartDiscovery"), {}, this,
         [this](const QDBusMessage& reply) { noteReply(reply); });
    // Devices that BlueZ hears already (another program may be discovering) are reported as a scan would.
    later([this] {
        // The scan may have been stopped between queuing this step and running it.
        if (!scanning_) return;
        for (const QString& path : tree_.pathsWith(BlueZ::deviceInterface)) {
            if (!isOurDevice(path) || !tree_.property(path, BlueZ::deviceInterface, QStringLiteral("RSSI")).isValid())
                continue;
            sighted(path);
            // The delegate called from sighted may stop the scan, and then the remaining devices
            // must not be reported.
            if (!scanning_) return;
        }
    });
}

void BlueZCentral::stopScan() {
    if (!scanning_) return;
    scanning_ = false;
    call(adapterPath(), BlueZ::adapterInterface, QStringLiteral("StopDiscovery"), {}, this, nullptr);
}

// Counts the sighting first, then gives a waiting connect request its chance, and only then
// reports to the delegate. The connect comes before the scanning check because a request also has
// to be served when no scan is on.
void BlueZCentral::sighted(const QString& path) {
    const QVariant rssi = tree_.property(path, BlueZ::deviceInterface, QStringLiteral("RSSI"));
    if (!rssi.isValid()) return;
    ++links_[path].sightings;
    tryConnect(path);
    if (!scanning_ || state_ != CentralState::poweredOn) return;
    auto peripheral = peripheralAt(path);
    if (!peripheral) return;
    const QVariant name = tree_.property(path, BlueZ::deviceInterface, QStringLiteral("Name"));
    const std::optional<std::string> localName =
        name.isValid() ? std::optional<std::string>(name.toString().toStdString()) : std::nullopt;
    if (auto* d = delegate()) d->centralDidDiscover(*this, peripheral, localName, rssi.toInt());
}

// Records the wish and starts on it as far as possible now. If the device is out of range,
// `wanted` stays set and a later call of sighted picks the request up through tryConnect. A
// repeated request for the same device changes nothing.
void BlueZCentral::connect(const std::shared_ptr<Peripheral>& peripheral) {
    const QString path = peripheral ? pathOf(*peripheral) : QString();
    if (path.isEmpty() || state_ != CentralState::poweredOn) return;
    Link& link = links_[path];
    if (link.wanted) return;
    link.wanted = true;
    if (tree_.property(path, BlueZ::deviceInterface, QStringLiteral("Connected")).toBool()) {
        // BlueZ holds the device connected already (for another program, or from before): take the link.
        const int epoch = link.epoch;
        later([this, path, epoch] {
            auto found = links_.find(path);
            // A cancel, a lost link or dropAllLinks in the meantime has raised the epoch, and this
            // step then belongs to a request that no longer exists.
            if (found == links_.end() || found->second.epoch != epoch || !found->second.wanted) return;
            linkUp(path);
        });
        return;
    }
    tryConnect(path);
}

// Reached from connect and from every valid sighting, so it must be harmless to call at any time:
// it sends at most one Connect call at once, and none for a link that is up or not wanted.
void BlueZCentral::tryConnect(const QString& path) {
    auto found = links_.find(path);
    if (found == links_.end() || state_ != CentralState::poweredOn) return;
    Link& link = found->second;
    if (!link.wanted || link.up || link.callInFlight) return;
    // Only a device in range can be connected, and only a fresh advertisement says it is in range again after
    // an attempt failed.
    if (!tree_.property(path, BlueZ::deviceInterface, QStringLiteral("RSSI")).isValid()) return;
    // For example, an attempt made at sighting 3 sets attemptedAt to 3. If it fails and connect is
    // called again, 3 equals 3 and nothing is sent; the next advertisement makes it 4 and the call
    // goes out.
    if (link.sightings == link.attemptedAt) return;
    link.attemptedAt = link.sightings;
    link.callInFlight = true;
    const int epoch = link.epoch;
    call(
        path, BlueZ::deviceInterface, QStringLiteral("Connect"), {}, this,
        [this, path, epoch](const QDBusMessage& reply) { connectAnswered(path, epoch, reply); }, connectTimeoutMs);
}

// Settles one Connect call. The epoch it carries tells whether the request that started it still
// stands; a device removed meanwhile has no entry and the answer is dropped.
void BlueZCentral::connectAnswered(const QString& path, int epoch, const QDBusMessage& reply) {
    auto found = links_.find(path);
    if (found == links_.end()) return;
    Link& link = found->second;
    // Cleared before the epoch check, since a stale answer also ends the call; otherwise
    // tryConnect would stay blocked for this device.
    link.callInFlight = false;
    // BlueZ answering that the device is connected already is as good as success here.
    const bool connected = reply.type() != QDBusMessage::ErrorMessage ||
                           reply.errorName() == QLatin1String("org.bluez.Error.AlreadyConnected");
    // If the device was cancelled and then requested again, `wanted` is true but the epoch
    // differs: the old answer neither completes nor fails the new request, and the connection is
    // not torn down. A later sighting starts the new attempt.
    if (link.epoch != epoch || !link.wanted) {
        // Cancelled while BlueZ was connecting: let go of what it made.
        if (connected && !link.wanted) call(path, BlueZ::deviceInterface, QStringLiteral("Disconnect"), {}, this, {});
        return;
    }
    if (connected) {
        linkUp(path);
        return;
    }
    // The request is closed before the delegate hears of the failure, so that it can call connect
    // again from within the callback.
    link.wanted = false;
    ++link.epoch;
    noteReply(reply);
    auto peripheral = peripheralAt(path);
    if (peripheral)
        if (auto* d = delegate()) d->centralDidFailToConnect(*this, peripheral, errorOf(reply));
}

// Reports a connection once per request, whichever route gets here first. A link nobody asked for
// is ignored.
void BlueZCentral::linkUp(const QString& path) {
    Link& link = links_[path];
    if (!link.wanted || link.up) return;
    auto peripheral = peripheralAt(path);
    if (!peripheral) return;
    // Set before the delegate is called, because the peripheral's methods do nothing while
    // isLinkUp is false, and discovery is likely to start inside the callback.
    link.up = true;
    if (auto* d = delegate()) d->centralDidConnect(*this, peripheral);
}

// The peripheral forgets its link state in any case, but the delegate is told only if the link was
// up. After a cancel `up` is already false, so the loss that follows is not reported twice. A
// request still waiting to connect is kept.
void BlueZCentral::linkLost(const QString& path) {
    auto peripheral = peripherals_.find(path);
    if (peripheral != peripherals_.end()) peripheral->second->linkDown();
    auto found = links_.find(path);
    if (found == links_.end() || !found->second.up) return;
    found->second.up = false;
    // A lost link is not restored by itself; the caller has to connect again.
    found->second.wanted = false;
    ++found->second.epoch;
    if (peripheral != peripherals_.end())
        if (auto* d = delegate()) d->centralDidDisconnect(*this, peripheral->second, std::nullopt);
}

void BlueZCentral::deviceRemoved(const QString& path) {
    auto peripheral = peripherals_.find(path);
    if (peripheral == peripherals_.end()) {
        links_.erase(path);
        return;
    }
    // This copy keeps the object alive for the delegate after the map has let go of it.
    const std::shared_ptr<BlueZPeripheral> gone = peripheral->second;
    peripherals_.erase(peripheral);
    gone->linkDown();
    // Copied by value, since the entry is erased before its flags decide which report is due:
    // disconnected if it was up, failed if it was only wanted, otherwise none.
    const Link link = links_[path];
    links_.erase(path);
    auto* d = delegate();
    if (!d) return;
    if (link.up) {
        d->centralDidDisconnect(*this, gone, std::nullopt);
    } else if (link.wanted) {
        d->centralDidFailToConnect(*this, gone, PeripheralError{"Bluetooth no longer knows the device."});
    }
}

// Ends a link or a waiting request alike; both are reported as a disconnect, and in a later step
// instead of inside this call. callInFlight is left alone, because the answer to a running Connect
// still has to clear it.
void BlueZCentral::cancelPeripheralConnection(const std::shared_ptr<Peripheral>& peripheral) {
    const QString path = peripheral ? pathOf(*peripheral) : QString();
    if (path.isEmpty()) return;
    auto found = links_.find(path);
    if (found == links_.end() || (!found->second.wanted && !found->second.up)) return;
    Link& link = found->second;
    // Worked out before the flags are cleared below. A request that was only waiting for the
    // device to come in range has nothing to undo in BlueZ.
    const bool reachedBlueZ = link.up || link.callInFlight ||
                              tree_.property(path, BlueZ::deviceInterface, QStringLiteral("Connected")).toBool();
    link.wanted = false;
    link.up = false;
    ++link.epoch;
    // at() cannot throw here: pathOf found the path in this same map.
    peripherals_.at(path)->linkDown();
    if (reachedBlueZ) call(path, BlueZ::deviceInterface, QStringLiteral("Disconnect"), {}, this, {});
    std::shared_ptr<Peripheral> cancelled = peripheral;
    later([this, cancelled] {
        if (auto* d = delegate()) d->centralDidDisconnect(*this, cancelled, std::nullopt);
    });
}

// Resets the state without calling BlueZ or the delegate. Raising every epoch makes answers still
// under way count as stale.
void BlueZCentral::dropAllLinks() {
    for (auto& [path, link] : links_) {
        if (link.up) {
            auto peripheral = peripherals_.find(path);
            if (peripheral != peripherals_.end()) peripheral->second->linkDown();
        }
        link.wanted = false;
        link.up = false;
        ++link.epoch;
    }
}

// Lists devices BlueZ holds connected, whoever connected them, if they offer at least one of the
// services. An empty service list therefore finds nothing. The peripherals are not linked yet:
// connect has to be called to take the link.
std::vector<std::shared_ptr<Peripheral>>
BlueZCentral::retrieveConnectedPeripherals(const std::vector<GattUUID>& services) {
    std::vector<std::shared_ptr<Peripheral>> found;
    for (const QString& path : tree_.pathsWith(BlueZ::deviceInterface)) {
        if (!isOurDevice(path) || !tree_.property(path, BlueZ::deviceInterface, QStringLiteral("Connected")).toBool())
            continue;
        const QStringList uuids = tree_.property(path, BlueZ::deviceInterface, QStringLiteral("UUIDs")).toStringList();
        bool offers = false;
        for (const QString& text : uuids) {
            const auto uuid = GattUUID::fromText(text.toStdString());
            offers = offers || (uuid && std::find(services.begin(), services.end(), *uuid) != services.end());
        }
        if (!offers) continue;
        if (auto peripheral = peripheralAt(path)) found.push_back(peripheral);
    }
    return found;
}

// Turns each identifier back into an address and looks for the device that has it. Results follow
// the order of the identifiers, and those that yield no address or no known device are left out,
// so the result can be shorter than the request.
std::vector<std::shared_ptr<Peripheral>> BlueZCentral::retrievePeripherals(const std::vector<QUuid>& identifiers) {
    std::vector<std::shared_ptr<Peripheral>> found;
    const auto devices = tree_.pathsWith(BlueZ::deviceInterface);
    for (const QUuid& identifier : identifiers) {
        const auto address = addressOfPeripheral(identifier);
        if (!address) continue;
        const QString text = QString::fromStdString(bluetoothAddressText(*address));
        for (const QString& path : devices) {
            if (!isOurDevice(path)) continue;
            const QString deviceAddress =
                tree_.property(path, BlueZ::deviceInterface, QStringLiteral("Address")).toString();
            if (deviceAddress.compare(text, Qt::CaseInsensitive) != 0) continue;
            if (auto peripheral = peripheralAt(path)) found.push_back(peripheral);
            break;
        }
    }
    return found;
}

} // namespace quillop
