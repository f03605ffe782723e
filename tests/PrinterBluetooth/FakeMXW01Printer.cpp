// The fake printer's link side: GATT discovery, subscription, the write queue and notification delivery.
#include "FakeMXW01Printer.h"

#include "PrinterBluetooth/GattUUID.h"
#include "PrinterProtocol/Packet.h"

#include <algorithm>

namespace quillop::test {

std::vector<FakeMXW01Printer::ServiceLayout> FakeMXW01Printer::mxw01Layout() {
    return {{MXW01Gatt::service, {MXW01Gatt::commands, MXW01Gatt::notifications, MXW01Gatt::rows}}};
}

FakeMXW01Printer::FakeMXW01Printer(Clock& clock, QUuid id, std::optional<std::string> name)
    : clock_(clock), id_(id), name_(std::move(name)), levelAt_(clock.now()) {}

FakeMXW01Printer::~FakeMXW01Printer() = default;

std::string FakeMXW01Printer::handleFor(const GattUUID& service, const GattUUID& characteristic) {
    return "/service" + service.text() + "/char" + characteristic.text();
}

// Runs an action only on the link it was scheduled on. After a quick disconnect and reconnect
// connected_ is true again, but the generation has moved on, so answers meant for the old link are
// discarded.
void FakeMXW01Printer::later(Duration delay, std::function<void()> action) {
    std::weak_ptr<int> alive = alive_;
    const int generation = linkGeneration_;
    clock_.callAfter(delay, [this, alive, generation, action = std::move(action)] {
        if (alive.expired() || generation != linkGeneration_ || !connected_) return;
        action();
    });
}

void FakeMXW01Printer::connect() {
    connected_ = true;
    takesWrites_ = true;
}

void FakeMXW01Printer::disconnect() {
    // Makes a repeated call harmless, so onDisconnected fires once per link.
    if (!connected_) return;
    connected_ = false;
    subscribed_ = false;
    ++linkGeneration_;
    queue_.clear();
    // The pending drain timer belongs to the old generation and will not run. If the flag stayed
    // set, writes on the next link would wait for a drain that never comes.
    draining_ = false;
    printing_ = false;
    if (onDisconnected) onDisconnected();
}

void FakeMXW01Printer::discoverServices(const std::vector<GattUUID>& only) {
    if (!connected_) return;
    later(link.gattLatency, [this, only] {
        foundServices_.clear();
        for (const ServiceLayout& entry : layout) {
            // An empty filter asks for everything. With listsAllServices set, the filter is
            // ignored and the caller also gets services it did not ask for.
            const bool asked = only.empty() || std::find(only.begin(), only.end(), entry.service) != only.end();
            if (!asked && !listsAllServices) continue;
            foundServices_.push_back({entry.service, "/service" + entry.service.text()});
        }
        if (auto* d = delegate()) d->peripheralDidDiscoverServices(*this, servicesError);
    });
}

void FakeMXW01Printer::discoverCharacteristics(const std::vector<GattUUID>& only, const GattService& service) {
    if (!connected_) return;
    later(link.gattLatency, [this, only, service] {
        std::vector<GattCharacteristic> found;
        for (const ServiceLayout& entry : layout) {
            if (entry.service != service.uuid) continue;
            for (const GattUUID& uuid : entry.characteristics) {
                if (!only.empty() && std::find(only.begin(), only.end(), uuid) == only.end()) continue;
                found.push_back({uuid, handleFor(entry.service, uuid)});
            }
            break;
        }
        // Results are appended, and characteristics() searches from the back, so a repeated
        // discovery of the same service replaces the earlier answer.
        foundCharacteristics_.emplace_back(service, std::move(found));
        if (auto* d = delegate()) d->peripheralDidDiscoverCharacteristics(*this, service, std::nullopt);
    });
}

std::vector<GattCharacteristic> FakeMXW01Printer::characteristics(const GattService& service) const {
    for (auto it = foundCharacteristics_.rbegin(); it != foundCharacteristics_.rend(); ++it) {
        if (it->first == service) return it->second;
    }
    return {};
}

void FakeMXW01Printer::setNotifyValue(bool enabled, const GattCharacteristic& characteristic) {
    if (!connected_) return;
    later(link.gattLatency, [this, enabled, characteristic] {
        // With notifyError set the subscription stays as it was, yet the delegate is still called
        // and receives the error.
        if (!notifyError && characteristic.uuid == MXW01Gatt::notifications) subscribed_ = enabled;
        if (auto* d = delegate()) d->peripheralDidUpdateNotificationState(*this, characteristic, notifyError);
    });
}

bool FakeMXW01Printer::canSendWriteWithoutResponse() const {
    // Commands share the queue with rows, so they use up room as well.
    return connected_ && int(queue_.size()) < link.queueDepth;
}

void FakeMXW01Printer::writeWithoutResponse(std::span<const std::uint8_t> bytes,
                                            const GattCharacteristic& characteristic) {
    if (!connected_) return;
    const bool isRow = characteristic.uuid == MXW01Gatt::rows;
    // A row sent without room or beyond the maximum length is counted as a breach by the sender,
    // but is still queued and handled like any other.
    if (isRow && !canSendWriteWithoutResponse()) ++writesWithoutSpace_;
    if (isRow && int(bytes.size()) > link.maximumWriteLength) ++oversizeWrites_;
    Bytes copy(bytes.begin(), bytes.end());
    writes_.push_back({clock_.now(), isRow, copy});
    queue_.push_back({isRow, std::move(copy)});
    // One timer serves the whole queue; drainOne() rearms it while writes remain.
    if (!draining_) {
        draining_ = true;
        later(link.writeInterval, [this] { drainOne(); });
    }
    // The hook runs once the row is queued. If the test drops the link from it, the row is cleared
    // from the queue but stays in the recorded writes.
    if (isRow && onRowWrite) onRowWrite(++rowWrites_);
}

// Takes one write per interval. When the printer has stopped taking writes the queue is kept and
// no new timer is set, so a sender sees it fill up and stay full.
void FakeMXW01Printer::drainOne() {
    draining_ = false;
    if (queue_.empty() || !takesWrites_) return;
    const bool wasFull = int(queue_.size()) >= link.queueDepth;
    Queued write = std::move(queue_.front());
    queue_.pop_front();
    if (!queue_.empty()) {
        draining_ = true;
        later(link.writeInterval, [this] { drainOne(); });
    }
    if (write.isRow) {
        receiveRowBytes(write.bytes);
    } else {
        receiveCommand(write.bytes);
    }
    // Readiness is reported on the step from full to not full. With a queueDepth of 4, going from
    // 4 to 3 reports and 3 to 2 does not; an overfilled queue going from 5 to 4 is still full and
    // reports on the next step.
    if (wasFull && canSendWriteWithoutResponse()) {
        if (auto* d = delegate()) d->peripheralIsReadyToSendWriteWithoutResponse(*this);
    }
}

void FakeMXW01Printer::notify(std::uint8_t command, const Bytes& payload) {
    notifyRaw(Packet(command, payload).bytes());
}

void FakeMXW01Printer::notifyRaw(const Bytes& frame) {
    if (!connected_ || !subscribed_) return;
    later(link.notifyLatency, [this, frame] {
        // The subscription is checked again on delivery, since it may have ended during the
        // latency while the link stayed up.
        if (!subscribed_) return;
        const GattCharacteristic ae02{MXW01Gatt::notifications,
                                      handleFor(MXW01Gatt::service, MXW01Gatt::notifications)};
        if (auto* d = delegate()) d->peripheralDidUpdateValue(*this, ae02, frame, std::nullopt);
    });
}

// Reads the record made when each write was accepted, so commands still waiting in the queue are
// included, in sending order.
std::vector<FakeMXW01Printer::Bytes> FakeMXW01Printer::commands() const {
    std::vector<Bytes> frames;
    for (const Write& write : writes_)
        if (!write.isRow) frames.push_back(write.bytes);
    return frames;
}

} // namespace quillop::test
