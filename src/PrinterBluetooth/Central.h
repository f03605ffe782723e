#pragma once

#include "PrinterBluetooth/Gatt.h"
#include "PrinterBluetooth/Peripheral.h"

#include <QUuid>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillop {

class Central;

// The state of the computer's Bluetooth as a central reports it, numbered as the platforms number it.
enum class CentralState {
    unknown = 0,
    resetting = 1,
    unsupported = 2,
    unauthorized = 3,
    poweredOff = 4,
    poweredOn = 5
};

// What a central reports back. Every callback arrives on the main thread and never inside the central operation
// that caused it, so a delegate may call the central again from any callback.
class CentralDelegate {
public:
    virtual ~CentralDelegate() = default;

    virtual void centralDidUpdateState(Central& central) = 0;
    // A device advertised while a scan runs. `localName` is the name in its advertisement, if it carried one;
    // `rssi` is the signal strength in dBm (127 when there is no reading).
    virtual void centralDidDiscover(Central& central, const std::shared_ptr<Peripheral>& peripheral,
                                    const std::optional<std::string>& localName, int rssi) = 0;
    virtual void centralDidConnect(Central& central, const std::shared_ptr<Peripheral>& peripheral) = 0;
    virtual void centralDidFailToConnect(Central& central, const std::shared_ptr<Peripheral>& peripheral,
                                         const std::optional<PeripheralError>& error) = 0;
    // A link went down, or a connect request was cancelled.
    virtual void centralDidDisconnect(Central& central, const std::shared_ptr<Peripheral>& peripheral,
                                      const std::optional<PeripheralError>& error) = 0;
};

// The Bluetooth LE central: scanning, connecting and finding known devices. The application's implementation
// speaks to BlueZ over D-Bus; tests use an in-process fake. Its first state arrives through the delegate some
// time after it was made.
class Central {
public:
    virtual ~Central() = default;

    virtual CentralState state() const = 0;
    virtual bool isScanning() const = 0;

    // Reports every device that advertises, without a service filter, until stopScan.
    virtual void scanForPeripherals() = 0;
    virtual void stopScan() = 0;

    // Asks for a link to the peripheral. The request does not expire: it stays pending until the link comes up
    // (centralDidConnect), fails (centralDidFailToConnect) or is cancelled.
    virtual void connect(const std::shared_ptr<Peripheral>& peripheral) = 0;
    // Drops the link or the pending request; a link that was up is reported through centralDidDisconnect.
    virtual void cancelPeripheralConnection(const std::shared_ptr<Peripheral>& peripheral) = 0;

    // The devices that the system holds connected and that offer one of these services.
    virtual std::vector<std::shared_ptr<Peripheral>>
    retrieveConnectedPeripherals(const std::vector<GattUUID>& services) = 0;
    // The devices with these identifiers that the system knows; unknown identifiers are left out.
    virtual std::vector<std::shared_ptr<Peripheral>> retrievePeripherals(const std::vector<QUuid>& identifiers) = 0;

    void setDelegate(CentralDelegate* delegate) { delegate_ = delegate; }
    CentralDelegate* delegate() const { return delegate_; }

private:
    CentralDelegate* delegate_ = nullptr;
};

} // namespace quillop
