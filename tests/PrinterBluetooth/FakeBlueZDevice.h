#pragma once

// The inside of FakeBlueZ: one device with its link and, for a printer, its GATT objects.

#include "FakeBlueZ.h"

#include "PrinterBluetooth/GattUUID.h"

#include <QSocketNotifier>

namespace quillop::test {

class FakeBlueZ::PrinterSide final : public PeripheralDelegate {
public:
    PrinterSide(FakeBlueZ& bluez, Device& device) : bluez_(bluez), device_(device) {}

    void peripheralDidDiscoverServices(Peripheral&, const std::optional<PeripheralError>&) override {}
    void peripheralDidDiscoverCharacteristics(Peripheral&, const GattService&,
                                              const std::optional<PeripheralError>&) override {}
    void peripheralDidUpdateNotificationState(Peripheral& peripheral, const GattCharacteristic& characteristic,
                                              const std::optional<PeripheralError>& error) override;
    void peripheralDidUpdateValue(Peripheral& peripheral, const GattCharacteristic& characteristic,
                                  const std::optional<std::vector<std::uint8_t>>& value,
                                  const std::optional<PeripheralError>& error) override;
    void peripheralIsReadyToSendWriteWithoutResponse(Peripheral& peripheral) override;

private:
    FakeBlueZ& bluez_;
    Device& device_;
};

struct FakeBlueZ::Device {
    QString path;
    QString address;
    QString name;
    int rssi = -60;
    std::shared_ptr<FakeMXW01Printer> printer;
    std::unique_ptr<PrinterSide> side;

    bool inRange = true;
    bool refusesLinks = false;
    // Announced on the bus (BlueZ knows the device).
    bool exported = false;
    // Heard during the current discovery.
    bool rssiPresent = false;
    bool connected = false;
    int connectCalls = 0;
    // A StartNotify waiting for the printer to subscribe.
    std::optional<QDBusMessage> pendingNotify;
    bool notifying = false;
    // BlueZ's end of the row socket.
    int socket = -1;
    QSocketNotifier* readable = nullptr;

    QString servicePath() const { return path + QStringLiteral("/service0010"); }
    QString characteristicPath(const GattUUID& uuid) const {
        if (uuid == MXW01Gatt::commands) return servicePath() + QStringLiteral("/char0011");
        if (uuid == MXW01Gatt::notifications) return servicePath() + QStringLiteral("/char0013");
        return servicePath() + QStringLiteral("/char0015");
    }
    std::optional<GattUUID> characteristicAt(const QString& at) const {
        for (const GattUUID& uuid : {MXW01Gatt::commands, MXW01Gatt::notifications, MXW01Gatt::rows})
            if (characteristicPath(uuid) == at) return uuid;
        return std::nullopt;
    }
};

// BlueZ writes every UUID in its long lower-case form.
inline QString longUUID(const GattUUID& uuid) {
    return uuid.uuid().toString(QUuid::WithoutBraces);
}

} // namespace quillop::test
