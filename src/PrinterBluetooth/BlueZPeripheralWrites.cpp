// A BlueZ device's writes without response: the row socket from AcquireWrite, WriteValue calls for the rest,
// and the one queue that keeps both in order.
#include "PrinterBluetooth/BlueZCentral.h"
#include "PrinterBluetooth/BlueZPeripheral.h"
#include "PrinterBluetooth/BlueZTypes.h"

#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillop {

namespace {
// How often a call waiting behind rows looks whether BlueZ has read them all.
constexpr auto drainPoll = std::chrono::milliseconds(1);
// Our side of the row socket holds this much before it pushes back: a few dozen rows, so that a print never
// runs far ahead of the printer.
constexpr int rowSocketBuffer = 16 * 1024;
} // namespace

void BlueZPeripheral::acquireRowSocket(const QString& handle, const GattService& service) {
    socketTried_ = true;
    const int generation = generation_;
    central_->call(handle, BlueZ::gattCharacteristicInterface, QStringLiteral("AcquireWrite"), {QVariantMap()}, this,
                   [this, generation, handle, service](const QDBusMessage& reply) {
                       if (generation != generation_ || !isUp()) return;
                       const QVariantList arguments = reply.arguments();
                       if (reply.type() == QDBusMessage::ReplyMessage && arguments.size() >= 2) {
                           const auto descriptor = arguments[0].value<QDBusUnixFileDescriptor>();
                           const int fd =
                               descriptor.isValid() ? ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0) : -1;
                           if (fd >= 0) {
                               ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
                               ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &rowSocketBuffer, sizeof rowSocketBuffer);
                               socket_ = fd;
                               socketHandle_ = handle;
                               maximumWriteLength_ = std::clamp(int(arguments[1].toUInt()), 1, largestWriteLength);
                               writable_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
                               writable_->setEnabled(false);
                               QObject::connect(writable_, &QSocketNotifier::activated, this, [this] {
                                   writable_->setEnabled(false);
                                   pump();
                               });
                           }
                       }
                       // Without the socket the rows go by WriteValue, slower but in the same order.
                       deliverCharacteristics(service);
                   });
}

void BlueZPeripheral::closeSocket() {
    if (writable_) {
        writable_->setEnabled(false);
        writable_->deleteLater();
        writable_ = nullptr;
    }
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    socketHandle_.clear();
}

int BlueZPeripheral::socketBacklog() const {
    int unread = 0;
    if (socket_ < 0 || ::ioctl(socket_, SIOCOUTQ, &unread) != 0) return 0;
    return unread;
}

bool BlueZPeripheral::canSendWriteWithoutResponse() const {
    return isUp() && queue_.empty();
}

void BlueZPeripheral::writeWithoutResponse(std::span<const std::uint8_t> bytes,
                                           const GattCharacteristic& characteristic) {
    if (!isUp()) return;
    const QString handle = QString::fromStdString(characteristic.handle);
    const bool viaSocket = socket_ >= 0 && handle == socketHandle_;
    queue_.push_back(
        {handle, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), viaSocket});
    pump();
}

void BlueZPeripheral::pump() {
    if (!isUp()) return;
    while (!queue_.empty()) {
        Write& write = queue_.front();
        if (callInFlight_) break;
        if (write.viaSocket && socket_ < 0) write.viaSocket = false;
        if (write.viaSocket) {
            const ssize_t sent =
                ::send(socket_, write.bytes.constData(), std::size_t(write.bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                writable_->setEnabled(true);
                break;
            }
            if (sent < 0) {
                // BlueZ let go of the socket: the rest go by WriteValue.
                closeSocket();
                continue;
            }
            queue_.pop_front();
            continue;
        }
        // A call must not overtake rows that still sit in the socket.
        if (socketBacklog() > 0) {
            if (!drainCheck_.isPending()) {
                const int generation = generation_;
                drainCheck_ = central_->clock().callAfter(drainPoll, [this, generation, alive = QPointer(this)] {
                    if (alive && generation == generation_) pump();
                });
            }
            break;
        }
        QVariantMap options{{QStringLiteral("type"), QStringLiteral("command")}};
        callInFlight_ = true;
        const int generation = generation_;
        central_->call(write.handle, BlueZ::gattCharacteristicInterface, QStringLiteral("WriteValue"),
                       {write.bytes, options}, this, [this, generation](const QDBusMessage&) {
                           // A write without response has no answer to pass on; only its turn matters.
                           if (generation != generation_) return;
                           callInFlight_ = false;
                           pump();
                       });
        queue_.pop_front();
    }
    if (!queue_.empty()) {
        readinessOwed_ = true;
    } else if (readinessOwed_) {
        readinessOwed_ = false;
        later([this] {
            if (!queue_.empty()) {
                readinessOwed_ = true;
                return;
            }
            if (auto* d = delegate()) d->peripheralIsReadyToSendWriteWithoutResponse(*this);
        });
    }
}

} // namespace quillop
