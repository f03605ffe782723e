// Talking to the printer: single commands, commands that wait for their reply, and the status poller.
#include "PrinterBluetooth/ConnectionTimings.h"
#include "PrinterBluetooth/PrinterConnection.h"

#include "PrinterProtocol/HexBytes.h"

#include <QMetaObject>

namespace quillop {

void PrinterConnection::send(const MXW01Command& command) {
    if (state_ != State::ready || !peripheral_ || !writeCharacteristic_) return;
    const Bytes frame = command.packet().bytes();
    peripheral_->writeWithoutResponse(frame, *writeCharacteristic_);
    log("→ " + hexBytes(frame));
}

void PrinterConnection::requestStatus() {
    send(MXW01Command::getStatus());
}

void PrinterConnection::refreshStatus(Duration olderThan) {
    if (state_ != State::ready || isPrinting_) return;
    if (statusDate_ && clock_.date() - *statusDate_ <= olderThan) return;
    send(MXW01Command::getStatus());
}

void PrinterConnection::feedPaper(std::uint16_t lines) {
    send(MXW01Command::ejectPaper(lines));
}

QCoro::Task<std::optional<PrinterConnection::Bytes>>
PrinterConnection::request(MXW01Command command, std::optional<std::uint8_t> replyCode, Duration window) {
    const std::uint8_t code = replyCode.value_or(command.packet().command());
    // An old reply must not answer this request.
    replies_.erase(code);
    send(command);
    const Instant deadline = clock_.now() + window;
    while (true) {
        if (clock_.now() >= deadline || state_ != State::ready) co_return std::nullopt;
        if (auto it = replies_.find(code); it != replies_.end()) {
            Bytes payload = std::move(it->second);
            replies_.erase(it);
            co_return payload;
        }
        co_await clock_.sleep(ConnectionTimings::replyPoll);
    }
}

QCoro::Task<> PrinterConnection::cancelPrint() {
    awaitingEnd_ = false;
    if (state_ != State::ready) co_return;
    std::optional<Bytes> reply =
        co_await request(MXW01Command::cancel(), std::nullopt, ConnectionTimings::cancelWindow);
    if (!reply) log("No reply to the cancel");
}

QCoro::Task<std::optional<int>> PrinterConnection::freshTemperature() {
    std::optional<Bytes> reply =
        co_await request(MXW01Command::getStatus(), std::nullopt, ConnectionTimings::temperatureWindow);
    if (reply) {
        // The same reply has already updated `status` on its way in.
        if (auto status = PrinterStatus::fromPayload(*reply)) co_return status->temperature;
    }
    if (statusDate_ && clock_.date() - *statusDate_ < ConnectionTimings::statusTrustedFor && status_) {
        co_return status_->temperature;
    }
    co_return std::nullopt;
}

void PrinterConnection::resumeWriteSpace() {
    // Taken out first: the resumed print may park itself here again.
    std::coroutine_handle<> waiter = std::exchange(writeSpace_, nullptr);
    if (!waiter) return;
    // Resumed from the event loop, not from inside the caller (a peripheral callback or detach).
    QMetaObject::invokeMethod(
        this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

void PrinterConnection::startStatusPolling() {
    stopStatusPolling();
    statusPolling_.emplace();
    pollStatus(weak_from_this(), statusPolling_->token(), clock_);
}

void PrinterConnection::stopStatusPolling() {
    if (statusPolling_) statusPolling_->cancel();
    statusPolling_.reset();
}

QCoro::Task<> PrinterConnection::pollStatus(std::weak_ptr<PrinterConnection> connection, Cancellation cancel,
                                            Clock& clock) {
    // Holds the connection only between its sleeps, so that a connection that is let go ends the poller.
    if (auto self = connection.lock()) self->send(MXW01Command::getVersion());
    while (true) {
        {
            auto self = connection.lock();
            if (!self || cancel.isCancelled() || self->state_ != State::ready) co_return;
            // A print asks for the status itself.
            if (!self->isPrinting_) self->send(MXW01Command::getStatus());
        }
        // A sleep cut short by the cancel is no error: the check above ends the loop.
        co_await clock.sleep(ConnectionTimings::statusPollInterval, cancel);
    }
}

} // namespace quillop
