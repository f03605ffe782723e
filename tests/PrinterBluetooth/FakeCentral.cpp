/*
 * Plays a Bluetooth central for tests by keeping a map of fake printers and reporting scans, links
 * and disconnects to the delegate. A connect request lives in pending_ until it links, fails, is
 * cancelled or the central loses power, and the delayed callbacks check that set before acting.
 * Link, failure and disconnect reports arrive through the clock, so the test has to advance it to
 * see them, while a state change or a repeated advertisement is reported within the call. A scan
 * needs the poweredOn state, and so does a connect request.
 */
#include "FakeCentral.h"

namespace quillop::test {

namespace {
using namespace std::chrono_literals;
constexpr Duration linkTime = 50ms;
} // namespace

FakeCentral::~FakeCentral() {
    // The printers are shared and may outlive this object, and their hook captures it.
    for (auto& [id, device] : devices_) device.printer->onDisconnected = nullptr;
}

void FakeCentral::later(Duration delay, std::function<void()> action) {
    std::weak_ptr<int> alive = alive_;
    clock_.callAfter(delay, [alive, action = std::move(action)] {
        if (!alive.expired()) action();
    });
}

FakeCentral::Device& FakeCentral::add(std::optional<std::string> advertisedName, int rssi,
                                      std::optional<std::string> peripheralName) {
    Device device;
    device.printer = std::make_shared<FakeMXW01Printer>(clock_, QUuid::createUuid(), std::move(peripheralName));
    device.advertisedName = std::move(advertisedName);
    device.rssi = rssi;
    const QUuid id = device.printer->identifier();
    device.printer->onDisconnected = [this, id] {
        // A drop that this central caused is marked in cancelling_ beforehand. The hook uses up
        // that mark and stays silent, because the caller does the reporting; a drop from the
        // printer's side has no mark and is reported here.
        if (cancelling_.erase(id)) return;
        later(Duration::zero(), [this, id] {
            if (auto* d = delegate()) d->centralDidDisconnect(*this, devices_.at(id).printer, std::nullopt);
        });
    };
    // References into a std::map survive later insertions, so a test can keep this one while
    // adding more devices.
    return devices_.emplace(id, std::move(device)).first->second;
}

void FakeCentral::setState(CentralState state) {
    state_ = state;
    if (state != CentralState::poweredOn) {
        scanning_ = false;
        pending_.clear();
        for (auto& [id, device] : devices_) {
            if (!device.printer->isConnected()) continue;
            // Marking the link first suppresses its disconnect report. On a loss of power the
            // delegate hears of the state change alone.
            cancelling_.insert(id);
            device.printer->disconnect();
        }
    }
    if (auto* d = delegate()) d->centralDidUpdateState(*this);
}

void FakeCentral::report(const QUuid& id) {
    const Device& device = devices_.at(id);
    if (!scanning_ || !device.inRange || device.printer->isConnected()) return;
    if (auto* d = delegate()) d->centralDidDiscover(*this, device.printer, device.advertisedName, device.rssi);
}

void FakeCentral::advertise(const QUuid& id) {
    report(id);
}

void FakeCentral::setInRange(const QUuid& id, bool inRange) {
    devices_.at(id).inRange = inRange;
    // A request made while the device was out of range is still pending, and coming back starts
    // the link. If a link timer is already running, the one that fires second finds the id gone
    // from pending_ and does nothing.
    if (inRange && pending_.count(id)) link(id);
}

void FakeCentral::scanForPeripherals() {
    if (state_ != CentralState::poweredOn || scanning_) return;
    scanning_ = true;
    ++scansStarted;
    // Ties the delayed reports to this scan. With a heardAfter of 100 ms, a scan started at 0,
    // stopped at 40 and restarted at 60 runs as generations 1 and 3: the report due at 100 is
    // dropped and the new one comes at 160.
    const int generation = ++scanGeneration_;
    for (auto& [id, device] : devices_) {
        later(device.heardAfter, [this, id = id, generation] {
            if (generation == scanGeneration_) report(id);
        });
    }
}

void FakeCentral::stopScan() {
    scanning_ = false;
    ++scanGeneration_;
}

void FakeCentral::connect(const std::shared_ptr<Peripheral>& peripheral) {
    const QUuid id = peripheral->identifier();
    // Recorded before the checks, so the test also sees requests that are ignored as duplicates or
    // for lack of power.
    connectRequests.push_back(id);
    if (state_ != CentralState::poweredOn || !devices_.count(id) || pending_.count(id)) return;
    pending_.insert(id);
    link(id);
}

void FakeCentral::link(const QUuid& id) {
    Device& device = devices_.at(id);
    // A link that already exists, such as one held by the system, is reported without the link
    // time, but still through the clock and not from inside connect().
    if (device.printer->isConnected()) {
        later(Duration::zero(), [this, id] {
            if (!pending_.erase(id)) return;
            if (auto* d = delegate()) d->centralDidConnect(*this, devices_.at(id).printer);
        });
        return;
    }
    // The id stays in pending_, so the request remains open until it is cancelled or, for a device
    // out of range, until setInRange() tries again.
    if (!device.inRange || device.onConnect == OnConnect::silent) return;
    later(linkTime, [this, id] {
        if (!pending_.count(id)) return;
        Device& device = devices_.at(id);
        pending_.erase(id);
        auto* d = delegate();
        if (device.onConnect == OnConnect::fail) {
            if (d) d->centralDidFailToConnect(*this, device.printer, PeripheralError{"Connection failed."});
            return;
        }
        device.printer->connect();
        if (d) d->centralDidConnect(*this, device.printer);
    });
}

void FakeCentral::cancelPeripheralConnection(const std::shared_ptr<Peripheral>& peripheral) {
    const QUuid id = peripheral->identifier();
    cancels.push_back(id);
    if (!devices_.count(id)) return;
    // Cancelling a request that never linked is reported as a disconnect too. A cancel with
    // neither a request nor a link is recorded and otherwise has no effect.
    const bool wasPending = pending_.erase(id) > 0;
    Device& device = devices_.at(id);
    const bool wasLinked = device.printer->isConnected();
    if (wasLinked) {
        device.heldBySystem = false;
        cancelling_.insert(id);
        device.printer->disconnect();
    }
    if (!wasPending && !wasLinked) return;
    later(Duration::zero(), [this, id] {
        if (auto* d = delegate()) d->centralDidDisconnect(*this, devices_.at(id).printer, std::nullopt);
    });
}

std::vector<std::shared_ptr<Peripheral>> FakeCentral::retrieveConnectedPeripherals(const std::vector<GattUUID>&) {
    std::vector<std::shared_ptr<Peripheral>> found;
    // The service filter is ignored. Both conditions are needed, because heldBySystem may still be
    // set after the printer itself has dropped the link.
    for (auto& [id, device] : devices_)
        if (device.heldBySystem && device.printer->isConnected()) found.push_back(device.printer);
    return found;
}

std::vector<std::shared_ptr<Peripheral>> FakeCentral::retrievePeripherals(const std::vector<QUuid>& identifiers) {
    std::vector<std::shared_ptr<Peripheral>> found;
    for (const QUuid& id : identifiers) {
        auto device = devices_.find(id);
        if (device != devices_.end() && device->second.known) found.push_back(device->second.printer);
    }
    return found;
}

} // namespace quillop::test
