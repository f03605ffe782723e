#pragma once

#include "PrinterBluetooth/Peripheral.h"
#include "Runtime/Clock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace quillop {

class BlueZCentral;

// One device under BlueZ, as a GATT client sees it. Services and characteristics come from BlueZ's object tree
// once it has resolved them; notifications are the characteristic's Value changes.
//
// Writes without response travel by two roads: the printer's rows go through the socket that AcquireWrite hands
// out (whose packet size is the write length and whose fullness is the back pressure), everything else through
// WriteValue calls. BlueZ reads the two independently, so one queue keeps them in the order they were handed
// over: a call goes out only once BlueZ has read every row before it from the socket, and rows wait while a call
// is under way.
class BlueZPeripheral final : public QObject, public Peripheral {
    Q_OBJECT

public:
    BlueZPeripheral(BlueZCentral& central, QString devicePath, QUuid identifier);
    ~BlueZPeripheral() override;

    QUuid identifier() const override { return identifier_; }
    std::optional<std::string> name() const override;
    void discoverServices(const std::vector<GattUUID>& only) override;
    std::vector<GattService> services() const override { return services_; }
    void discoverCharacteristics(const std::vector<GattUUID>& only, const GattService& service) override;
    std::vector<GattCharacteristic> characteristics(const GattService& service) const override;
    void setNotifyValue(bool enabled, const GattCharacteristic& characteristic) override;
    void writeWithoutResponse(std::span<const std::uint8_t> bytes, const GattCharacteristic& characteristic) override;
    int maximumWriteLength() const override { return maximumWriteLength_; }
    bool canSendWriteWithoutResponse() const override;

    // From the central.
    const QString& devicePath() const { return devicePath_; }
    // The link is gone: everything learnt over it is forgotten and queued writes are dropped.
    void linkDown();
    void servicesResolved();
    void valueChanged(const QString& characteristicPath, const QByteArray& value);

    // The write length when no socket gives one: the smallest link's.
    static constexpr int defaultWriteLength = 20;
    // The longest attribute value there is.
    static constexpr int largestWriteLength = 512;

private:
    struct Write {
        QString handle;
        QByteArray bytes;
        bool viaSocket;
    };

    bool isUp() const;
    // Runs `action` at the next turn of the event loop while this link is still the same.
    void later(std::function<void()> action);
    void deliverServices();
    void deliverCharacteristics(const GattService& service);
    void acquireRowSocket(const QString& handle, const GattService& service);
    void pump();
    // Bytes written to the socket that BlueZ has not read yet.
    int socketBacklog() const;
    void closeSocket();

    QPointer<BlueZCentral> central_;
    const QString devicePath_;
    const QUuid identifier_;
    // Counts links: answers and callbacks from an earlier link are dropped.
    int generation_ = 0;

    std::optional<std::vector<GattUUID>> pendingServices_;
    std::vector<GattService> services_;
    std::map<std::string, std::vector<GattCharacteristic>> characteristics_;
    std::map<QString, GattUUID> notifying_;

    int socket_ = -1;
    QString socketHandle_;
    bool socketTried_ = false;
    QSocketNotifier* writable_ = nullptr;
    int maximumWriteLength_ = defaultWriteLength;
    std::deque<Write> queue_;
    bool callInFlight_ = false;
    TimerHandle drainCheck_;
    bool readinessOwed_ = false;
};

} // namespace quillop
