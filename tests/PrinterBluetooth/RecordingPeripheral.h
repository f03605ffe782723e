/*
 * Relays calls down to an inner peripheral and events back up to its own delegate. The constructor
 * installs this object as the inner peripheral's delegate, so events arrive here first and are
 * sent on with this object as the sender. Writes are copied into a list, in call order, before
 * they are forwarded.
 */
#pragma once

// A peripheral that passes everything through to another one and notes each write without response it hands
// over, so that a test can compare what left this side with what arrived at the printer.

#include "PrinterBluetooth/Peripheral.h"

#include <memory>
#include <vector>

namespace quillop::test {

class RecordingPeripheral final : public Peripheral, public PeripheralDelegate {
public:
    // Owns a copy of the bytes, because the span passed to a write is only a view of the caller's
    // buffer. The defaulted comparison lets a test compare whole lists of writes.
    struct Write {
        bool isRow;
        std::vector<std::uint8_t> bytes;
        bool operator==(const Write&) const = default;
    };

    explicit RecordingPeripheral(std::shared_ptr<Peripheral> inner) : inner_(std::move(inner)) {
        inner_->setDelegate(this);
    }
    // The inner peripheral is shared and may outlive this object, so its pointer back here has to
    // be cleared. If another delegate has been set since, that one is left in place.
    ~RecordingPeripheral() override {
        if (inner_->delegate() == this) inner_->setDelegate(nullptr);
    }

    std::vector<Write> writes;

    QUuid identifier() const override { return inner_->identifier(); }
    std::optional<std::string> name() const override { return inner_->name(); }
    void discoverServices(const std::vector<GattUUID>& only) override { inner_->discoverServices(only); }
    std::vector<GattService> services() const override { return inner_->services(); }
    void discoverCharacteristics(const std::vector<GattUUID>& only, const GattService& service) override {
        inner_->discoverCharacteristics(only, service);
    }
    std::vector<GattCharacteristic> characteristics(const GattService& service) const override {
        return inner_->characteristics(service);
    }
    void setNotifyValue(bool enabled, const GattCharacteristic& characteristic) override {
        inner_->setNotifyValue(enabled, characteristic);
    }
    void writeWithoutResponse(std::span<const std::uint8_t> bytes, const GattCharacteristic& characteristic) override {
        // Noted before forwarding, so the entry is already there if the inner peripheral calls
        // back during the write. Rows are told from other writes by the characteristic alone, not
        // by their content.
        writes.push_back({characteristic.uuid == MXW01Gatt::rows, {bytes.begin(), bytes.end()}});
        inner_->writeWithoutResponse(bytes, characteristic);
    }
    int maximumWriteLength() const override { return inner_->maximumWriteLength(); }
    bool canSendWriteWithoutResponse() const override { return inner_->canSendWriteWithoutResponse(); }

    void peripheralDidDiscoverServices(Peripheral&, const std::optional<PeripheralError>& error) override {
        // delegate() is the one set on this object, not the inner peripheral's. With none set the
        // event is dropped. The sender is replaced by *this, so the receiver sees the peripheral
        // it was attached to; the handlers below do the same.
        if (auto* d = delegate()) d->peripheralDidDiscoverServices(*this, error);
    }
    void peripheralDidDiscoverCharacteristics(Peripheral&, const GattService& service,
                                              const std::optional<PeripheralError>& error) override {
        if (auto* d = delegate()) d->peripheralDidDiscoverCharacteristics(*this, service, error);
    }
    void peripheralDidUpdateNotificationState(Peripheral&, const GattCharacteristic& characteristic,
                                              const std::optional<PeripheralError>& error) override {
        if (auto* d = delegate()) d->peripheralDidUpdateNotificationState(*this, characteristic, error);
    }
    void peripheralDidUpdateValue(Peripheral&, const GattCharacteristic& characteristic,
                                  const std::optional<std::vector<std::uint8_t>>& value,
                                  const std::optional<PeripheralError>& error) override {
        if (auto* d = delegate()) d->peripheralDidUpdateValue(*this, characteristic, value, error);
    }
    void peripheralIsReadyToSendWriteWithoutResponse(Peripheral&) override {
        if (auto* d = delegate()) d->peripheralIsReadyToSendWriteWithoutResponse(*this);
    }

private:
    std::shared_ptr<Peripheral> inner_;
};

} // namespace quillop::test
