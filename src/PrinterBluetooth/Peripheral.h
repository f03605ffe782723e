#pragma once

#include "PrinterBluetooth/Gatt.h"

#include <QUuid>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillop {

class Peripheral;

// What a peripheral reports back. Every callback arrives on the main thread and never inside the peripheral
// operation that caused it (the same turn of the event loop may still hold other work), so a delegate can call
// the peripheral again from any callback.
class PeripheralDelegate {
public:
    virtual ~PeripheralDelegate() = default;

    // discoverServices finished; services() now lists what was found (possibly nothing).
    virtual void peripheralDidDiscoverServices(Peripheral& peripheral, const std::optional<PeripheralError>& error) = 0;
    // discoverCharacteristics finished for `service`; characteristics(service) lists what was found.
    virtual void peripheralDidDiscoverCharacteristics(Peripheral& peripheral, const GattService& service,
                                                      const std::optional<PeripheralError>& error) = 0;
    // setNotifyValue took effect for `characteristic`, or failed.
    virtual void peripheralDidUpdateNotificationState(Peripheral& peripheral, const GattCharacteristic& characteristic,
                                                      const std::optional<PeripheralError>& error) = 0;
    // A notification (or a read) delivered a value, or failed. `value` is none when the platform gave no bytes.
    virtual void peripheralDidUpdateValue(Peripheral& peripheral, const GattCharacteristic& characteristic,
                                          const std::optional<std::vector<std::uint8_t>>& value,
                                          const std::optional<PeripheralError>& error) = 0;
    // canSendWriteWithoutResponse() turned true again after it had been false.
    virtual void peripheralIsReadyToSendWriteWithoutResponse(Peripheral& peripheral) = 0;
};

// One Bluetooth LE device as a GATT client sees it: the interface that a printer connection talks to. The
// application's implementation speaks to BlueZ over D-Bus; tests use an in-process fake printer.
//
// Peripherals are shared (the central, the manager and a connection may hold one) and compared by identity: one
// object stands for one link to the device. Connecting and disconnecting belong to the central; a peripheral
// that is not connected ignores its operations and reports nothing.
//
// Writes without response. Every write that an operation hands over goes out in order and is never dropped,
// whatever the characteristic: when the link is busy the peripheral queues it. The queue is what
// canSendWriteWithoutResponse() reports on: false while it is full, true while a write can go out at once. A
// writer that must not outrun the link (the bitmap rows) checks it before each write and waits for
// peripheralIsReadyToSendWriteWithoutResponse when it is false; occasional writers (the printer commands) just
// write. BlueZ carries the commands on D-Bus and the rows through the socket of AcquireWrite, whose back
// pressure the backend turns into this signal.
class Peripheral {
public:
    virtual ~Peripheral() = default;

    // Stays the same for one device on this computer.
    virtual QUuid identifier() const = 0;
    // The name the device gives itself, if it has one.
    virtual std::optional<std::string> name() const = 0;

    // The one delegate, or none. Whoever sets itself here clears it again before it goes away.
    void setDelegate(PeripheralDelegate* delegate) { delegate_ = delegate; }
    PeripheralDelegate* delegate() const { return delegate_; }

    // Looks for the services with these identifiers (all services when the list is empty); answers with
    // peripheralDidDiscoverServices.
    virtual void discoverServices(const std::vector<GattUUID>& only) = 0;
    // The services found so far, in the order the device lists them.
    virtual std::vector<GattService> services() const = 0;

    // Looks for these characteristics of `service` (all when the list is empty); answers with
    // peripheralDidDiscoverCharacteristics.
    virtual void discoverCharacteristics(const std::vector<GattUUID>& only, const GattService& service) = 0;
    // The characteristics found so far in `service`, in the order the device lists them.
    virtual std::vector<GattCharacteristic> characteristics(const GattService& service) const = 0;

    // Switches notifications of `characteristic` on or off; answers with peripheralDidUpdateNotificationState.
    // Each notification then arrives through peripheralDidUpdateValue.
    virtual void setNotifyValue(bool enabled, const GattCharacteristic& characteristic) = 0;

    // Queues `bytes` as one write without response (see above: never dropped). Data longer than
    // maximumWriteLength() is the writer's to split; every link carries 20 bytes in one write (the smallest ATT
    // MTU less its header), which no printer command exceeds.
    virtual void writeWithoutResponse(std::span<const std::uint8_t> bytes,
                                      const GattCharacteristic& characteristic) = 0;
    // The longest value one write without response may carry; at least 1 while connected.
    virtual int maximumWriteLength() const = 0;
    // Whether a write without response goes out now rather than waiting in the queue.
    virtual bool canSendWriteWithoutResponse() const = 0;

private:
    PeripheralDelegate* delegate_ = nullptr;
};

} // namespace quillop
