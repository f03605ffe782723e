#include "PrintServer/HTTPConnection.h"

#include "PrintServer/HTTPResponse.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillop {

namespace {

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// Deleting a notifier inside its own signal is unsafe; it goes at the next turn.
void retire(std::unique_ptr<QSocketNotifier>& notifier) {
    if (!notifier) return;
    notifier->setEnabled(false);
    notifier.release()->deleteLater();
}

} // namespace

HTTPConnection::HTTPConnection(int descriptor, Clock& clock, Limits limits, QObject* parent)
    : QObject(parent), descriptor_(descriptor), clock_(clock), limits_(limits) {
    ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
    readNotifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    readNotifier_->setEnabled(false);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &HTTPConnection::readable);
    writeNotifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &HTTPConnection::writable);
}

HTTPConnection::~HTTPConnection() {
    if (phase_ == Phase::closed) return;
    timer_.cancel();
    readNotifier_.reset();
    writeNotifier_.reset();
    ::close(descriptor_);
}

void HTTPConnection::startReading() {
    if (phase_ != Phase::waiting) return;
    phase_ = Phase::reading;
    lastProgress_ = clock_.now();
    readNotifier_->setEnabled(true);
    armTimer();
}

void HTTPConnection::readable() {
    if (phase_ == Phase::reading) {
        readRequestBytes();
    } else if (phase_ == Phase::draining) {
        drainBytes();
    }
}

void HTTPConnection::readRequestBytes() {
    // Never more than one byte past the limit, which is enough to refuse the request.
    const std::size_t old = buffer_.size();
    const std::size_t want = std::min(readSize, maxRequest + 1 - old);
    if (buffer_.capacity() < old + want)
        buffer_.reserve(std::min(std::max(buffer_.capacity() * 2, old + want), maxRequest + 1));
    buffer_.resize(old + want);
    const ssize_t count = ::recv(descriptor_, buffer_.data() + old, want, 0);
    const int error = errno;
    buffer_.resize(old + std::size_t(std::max<ssize_t>(count, 0)));
    if (count < 0 && wouldBlock(error)) return;
    const bool failed = count < 0;
    const bool ended = count == 0;
    if (count > 0) lastProgress_ = clock_.now();

    // The size comes first: a buffer over the limit is refused even when it holds a whole request.
    if (buffer_.size() > maxRequest) {
        refuse(413, "The request is larger than 25 MB.");
        return;
    }
    HTTPParseResult result = parser_.parse(buffer_);
    if (auto* request = std::get_if<HTTPRequest>(&result)) {
        // One request per connection: whatever follows it is never read.
        phase_ = Phase::handling;
        readNotifier_->setEnabled(false);
        timer_.cancel();
        endReading();
        buffer_ = {};
        onRequest(this, std::move(*request));
        return;
    }
    if (auto* invalid = std::get_if<HTTPParseInvalid>(&result)) {
        refuse(400, invalid->reason);
        return;
    }
    // Checked after parsing, so that a request that arrives together with the end of the stream is answered.
    if (ended || failed) {
        close();
        return;
    }
    if (std::get<HTTPParseIncomplete>(result).expectsContinue && !continueSent_) {
        continueSent_ = true;
        queue("HTTP/1.1 100 Continue\r\n\r\n");
    }
}

void HTTPConnection::drainBytes() {
    char scratch[65'536];
    const ssize_t count = ::recv(descriptor_, scratch, sizeof scratch, 0);
    if (count > 0 || (count < 0 && wouldBlock(errno))) return;
    close();
}

void HTTPConnection::refuse(int status, const std::string& text) {
    readNotifier_->setEnabled(false);
    endReading();
    buffer_ = {};
    sendFinal(HTTPResponse::error(status, text).serialized());
}

void HTTPConnection::sendFinal(std::string bytes) {
    if (phase_ == Phase::closed || finalQueued_) return;
    phase_ = Phase::sending;
    finalQueued_ = true;
    readNotifier_->setEnabled(false);
    lastProgress_ = clock_.now();
    armTimer();
    queue(bytes);
}

void HTTPConnection::queue(std::string_view bytes) {
    output_.append(bytes);
    writable();
}

void HTTPConnection::writable() {
    if (phase_ == Phase::closed) return;
    while (written_ < output_.size()) {
        const ssize_t count = ::send(descriptor_, output_.data() + written_, output_.size() - written_, MSG_NOSIGNAL);
        if (count < 0 && wouldBlock(errno)) {
            writeNotifier_->setEnabled(true);
            return;
        }
        if (count < 0) {
            // A failed send ends the connection all the same; nothing is reported.
            close();
            return;
        }
        written_ += std::size_t(count);
        lastProgress_ = clock_.now();
    }
    writeNotifier_->setEnabled(false);
    output_.clear();
    written_ = 0;
    if (!finalQueued_) return;

    // The answer is with the kernel: end our side with FIN and read until the client closes its own, so that
    // bytes it is still sending do not make our close a reset that could destroy the answer before it is read.
    ::shutdown(descriptor_, SHUT_WR);
    phase_ = Phase::draining;
    drainStart_ = clock_.now();
    readNotifier_->setEnabled(true);
    armTimer();
}

void HTTPConnection::endReading() {
    if (readingEnded_ || phase_ == Phase::waiting) return;
    readingEnded_ = true;
    if (onReadingEnded) onReadingEnded(this);
}

void HTTPConnection::close() {
    if (phase_ == Phase::closed) return;
    endReading();
    phase_ = Phase::closed;
    timer_.cancel();
    retire(readNotifier_);
    retire(writeNotifier_);
    ::close(descriptor_);
    if (onClosed) onClosed(this);
}

void HTTPConnection::armTimer() {
    timer_.cancel();
    Instant deadline;
    switch (phase_) {
    case Phase::reading:
    case Phase::sending:
        deadline = lastProgress_ + limits_.idle;
        break;
    case Phase::draining:
        deadline = drainStart_ + limits_.drain;
        break;
    default:
        return;
    }
    timer_ = clock_.callAfter(deadline - clock_.now(), [this] { checkTimer(); });
}

void HTTPConnection::checkTimer() {
    const Instant now = clock_.now();
    const bool expired =
        phase_ == Phase::draining ? now >= drainStart_ + limits_.drain : now >= lastProgress_ + limits_.idle;
    if (expired) {
        close();
    } else {
        armTimer();
    }
}

} // namespace quillop
