// The fake BlueZ's GATT side of a printer: notifications, WriteValue, and the row socket of AcquireWrite.
#include "FakeBlueZ.h"
#include "FakeBlueZDevice.h"

#include <QDBusUnixFileDescriptor>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace quillop::test {

void FakeBlueZ::characteristicMethod(Device& device, const QString& path, const QDBusMessage& message) {
    const auto uuid = device.characteristicAt(path);
    const QString member = message.member();
    if (!uuid) {
        fail(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), path);
        return;
    }
    const GattCharacteristic characteristic{*uuid, path.toStdString()};
    if (member == QLatin1String("StartNotify") && *uuid == MXW01Gatt::notifications) {
        // Answered once the printer has taken the subscription, as BlueZ answers once the device has.
        device.pendingNotify = message;
        // No reply is sent here. The printer reports the result through PrinterSide after its GATT
        // latency, and the stored message is answered there.
        device.printer->setNotifyValue(true, characteristic);
    } else if (member == QLatin1String("StopNotify") && *uuid == MXW01Gatt::notifications) {
        device.printer->setNotifyValue(false, characteristic);
        device.notifying = false;
        reply(message);
    } else if (member == QLatin1String("WriteValue") && *uuid != MXW01Gatt::notifications) {
        // Once the socket is handed out, rows have to come through it. A WriteValue would bypass
        // the back pressure, so it is refused and counted for the test. With no socket held, rows
        // are accepted here like commands.
        if (*uuid == MXW01Gatt::rows && device.socket >= 0) {
            ++refusedRowWrites_;
            fail(message, QStringLiteral("org.bluez.Error.NotPermitted"), QStringLiteral("Write acquired"));
            return;
        }
        const QByteArray bytes = message.arguments().value(0).toByteArray();
        device.printer->writeWithoutResponse(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())),
            characteristic);
        // The reply means that the bytes are in the printer's queue, not that the printer has
        // processed them.
        reply(message);
    } else if (member == QLatin1String("AcquireWrite") && *uuid == MXW01Gatt::rows) {
        acquireWrite(device, message);
    } else {
        fail(message, QStringLiteral("org.bluez.Error.NotSupported"), member);
    }
}

void FakeBlueZ::acquireWrite(Device& device, const QDBusMessage& message) {
    if (device.socket >= 0) {
        fail(message, QStringLiteral("org.bluez.Error.NotPermitted"), QStringLiteral("Write acquired"));
        return;
    }
    int pair[2];
    // SOCK_SEQPACKET keeps message boundaries, so one send by the client arrives as one recv and
    // becomes one write to the printer. A stream socket could merge or split rows.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) {
        fail(message, QStringLiteral("org.bluez.Error.Failed"), QStringLiteral("socketpair"));
        return;
    }
    device.socket = pair[0];
    device.readable = new QSocketNotifier(pair[0], QSocketNotifier::Read, this);
    const QString path = device.path;
    // Captures the path rather than the device, and looks it up each time the socket becomes
    // readable.
    QObject::connect(device.readable, &QSocketNotifier::activated, this, [this, path] {
        if (Device* owner = deviceAt(path)) readRows(*owner);
    });
    reply(message, {QVariant::fromValue(QDBusUnixFileDescriptor(pair[1])),
                    QVariant::fromValue(quint16(device.printer->link.maximumWriteLength))});
    // The reply holds its own copy of the client's end.
    ::close(pair[1]);
}

// Called by the notifier when data arrives and by the printer when its queue has room again. With
// a queueDepth of 4 and an empty queue, six waiting rows give four writes; the other two stay in
// the socket until the printer reports space.
void FakeBlueZ::readRows(Device& device) {
    if (device.socket < 0) return;
    const GattCharacteristic rows{MXW01Gatt::rows, device.characteristicPath(MXW01Gatt::rows).toStdString()};
    std::uint8_t buffer[512];
    // Rows are taken off the socket only while the printer's link has room: the rest wait in the socket.
    while (device.printer->canSendWriteWithoutResponse()) {
        const ssize_t got = ::recv(device.socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            device.printer->writeWithoutResponse(std::span(buffer, std::size_t(got)), rows);
            continue;
        }
        // Zero means that the client closed its end, and errors other than an empty socket end the
        // transfer too. Releasing the socket lets a new AcquireWrite succeed.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            releaseSocket(device);
            return;
        }
        // The socket is empty but the printer has room, so the next wake-up must come from the
        // socket. An earlier full queue may have switched the notifier off.
        device.readable->setEnabled(true);
        return;
    }
    // The notifier fires for as long as unread data waits, so leaving it on with a full queue
    // would spin the event loop. peripheralIsReadyToSendWriteWithoutResponse() resumes the
    // reading.
    device.readable->setEnabled(false);
}

// May be called with nothing held. The notifier is disabled before its descriptor is closed, and
// deleted later because this can run inside the notifier's own activated signal, by way of
// readRows().
void FakeBlueZ::releaseSocket(Device& device) {
    if (device.readable) {
        device.readable->setEnabled(false);
        device.readable->deleteLater();
        device.readable = nullptr;
    }
    if (device.socket >= 0) ::close(device.socket);
    device.socket = -1;
}

void FakeBlueZ::PrinterSide::peripheralDidUpdateNotificationState(Peripheral&, const GattCharacteristic&,
                                                                  const std::optional<PeripheralError>& error) {
    // StopNotify was answered directly and leaves nothing pending, so the printer's confirmation
    // of it ends here.
    if (!device_.pendingNotify) return;
    const QDBusMessage message = *device_.pendingNotify;
    device_.pendingNotify.reset();
    if (error) {
        bluez_.fail(message, QStringLiteral("org.bluez.Error.Failed"), QString::fromStdString(error->description));
        return;
    }
    device_.notifying = true;
    bluez_.reply(message);
    bluez_.emitPropertiesChanged(device_.characteristicPath(MXW01Gatt::notifications),
                                 BlueZ::gattCharacteristicInterface, {{QStringLiteral("Notifying"), true}});
}

void FakeBlueZ::PrinterSide::peripheralDidUpdateValue(Peripheral&, const GattCharacteristic&,
                                                      const std::optional<std::vector<std::uint8_t>>& value,
                                                      const std::optional<PeripheralError>&) {
    if (!value || !device_.notifying) return;
    const QByteArray bytes(reinterpret_cast<const char*>(value->data()), qsizetype(value->size()));
    bluez_.emitPropertiesChanged(device_.characteristicPath(MXW01Gatt::notifications),
                                 BlueZ::gattCharacteristicInterface, {{QStringLiteral("Value"), bytes}});
}

void FakeBlueZ::PrinterSide::peripheralIsReadyToSendWriteWithoutResponse(Peripheral&) {
    // The printer reports space whether or not a socket is held; readRows() returns at once when
    // there is none.
    bluez_.readRows(device_);
}

} // namespace quillop::test
