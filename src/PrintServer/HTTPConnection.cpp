#include "PrintServer/HTTPConnection.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <memory>
#include <string_view>

#include <sys/socket.h>
#include <unistd.h>

namespace quillop {

namespace {

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// The room one read lands in, shared by the connections of a thread (they read one at a time): a read of up to
// HTTPConnection::readSize bytes then costs no allocation, and touches only the pages it fills.
char* readRoom() {
    static thread_local const std::unique_ptr<char[]> room(new char[HTTPConnection::readSize]);
    return room.get();
}

// The most room kept in the buffer of unread bytes beyond what it holds.
constexpr std::size_t keptUnread = 4096;

std::uint64_t nextBodyId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

} // namespace

HTTPConnection::HTTPConnection(int descriptor, std::string peer, HTTPPoller& poller, Clock& clock, Limits limits,
                               QObject* parent)
    : QObject(parent), descriptor_(descriptor), bodyId_(nextBodyId()), clock_(clock), limits_(limits),
      peer_(std::move(peer)), poller_(poller) {}

HTTPConnection::~HTTPConnection() {
    if (phase_ == Phase::closed) return;
    timer_.cancel();
    stopWatching();
    ::close(descriptor_);
}

void HTTPConnection::watch(HTTPPoller::Interest interest) {
    // A refusal (out of kernel memory) leaves the connection unwatched; its timer still ends it.
    if (!poller_.watch(descriptor_, this, watched_, interest)) return;
    watched_ = interest;
}

void HTTPConnection::stopWatching() {
    // Closing the descriptor is not enough: epoll watches the socket itself, which a child process forked in the
    // meantime may still hold open until it runs its program, and would go on naming this connection after it
    // is gone.
    watch(HTTPPoller::Interest{});
}

void HTTPConnection::ready(bool readable, bool writable, bool failed) {
    // Reading nothing, the connection hears only of a reset or failure: the client has gone.
    if (failed && watched_.failure && !watched_.read) return gone();
    // Only what is still asked for: reading may have ended the connection, or turned to sending.
    if (readable && watched_.read) this->readable();
    if (writable && watched_.write) this->writable();
}

void HTTPConnection::gone() {
    // Whatever still waits to be done for the request is for no one now. Once its answer is queued the request
    // is done, and a reset then is only the end of the connection.
    if (phase_ == Phase::handling) clientGone_.cancel();
    close();
}

void HTTPConnection::startReading() {
    if (phase_ != Phase::waiting) return;
    phase_ = Phase::reading;
    readingStart_ = lastProgress_ = clock_.now();
    armTimer();
    // A client sends its request as soon as it is connected, and under load it is there by the time the
    // connection is taken: read it at once, which spares a turn of the event loop; the socket is watched only
    // when it has more to come. Reading may have answered (or ended) the request already.
    readRequestBytes();
    if (phase_ == Phase::reading && !waitingForMemory_) watch(true, watched_.write);
}

void HTTPConnection::memoryGiven() {
    if (!waitingForMemory_ || phase_ != Phase::reading) return;
    waitingForMemory_ = false;
    grantBody(claimed_);
    // The wait was the server's: the client's time starts again.
    lastProgress_ = windowStart_ = clock_.now();
    windowReceived_ = received_;
    windowOwes_ = true;
    watch(true, watched_.write);
    armTimer();
}

void HTTPConnection::readable() {
    if (phase_ == Phase::reading) {
        readRequestBytes();
    } else if (phase_ == Phase::draining) {
        drainBytes();
    }
}

std::size_t HTTPConnection::bodyCeiling() const {
    const std::optional<std::uint64_t> declared = parser_.bodyLength();
    return declared ? std::size_t(std::min<std::uint64_t>(*declared, maxRequest)) : maxRequest;
}

void HTTPConnection::grantBody(std::size_t bytes) {
    reserved_ = bytes;
    // A body gets its whole buffer the first time it grows, up to its length or, in chunks, a whole request's, so
    // that it is never copied as it grows: pages that nothing is written to yet cost nothing, while a buffer
    // doubled again and again leaves each old one with the allocator, beyond what the budget counts.
    parser_.body().reserve(bodyCeiling());
}

bool HTTPConnection::makeRoomForBody(std::size_t& want) {
    const std::size_t held = parser_.body().size() + unread_.size();
    const std::size_t length = bodyCeiling();
    const std::size_t allowed = std::max(reserved_, freeBody);
    if (held >= allowed && allowed < length) {
        // What a body may hold grows with what has arrived, twice as much at a time, up to its length: a body
        // sent slowly holds about what it has sent, whatever length it claims. The server's budget is never
        // overrun, and breaks the wait of bodies that each hold a part of it and wait for more.
        const std::size_t target = std::min(length, 2 * held);
        const Room room = onReserve ? onReserve(this, target - allowed, length - freeBody) : Room::given;
        switch (room) {
        case Room::never:
            refuse(HTTPResponse::error(413, "The request is larger than 25 MB."));
            return false;
        case Room::comeBack:
            refuseAsBusy();
            return false;
        case Room::later:
            // The server's memory is taken: the client waits, unread, until some is given back, hearing only
            // whether it resets meanwhile.
            claimed_ = target;
            waitingForMemory_ = true;
            waitingSince_ = clock_.now();
            watchForFailure();
            armTimer();
            return false;
        case Room::given:
            grantBody(target);
            break;
        }
    }
    // A read takes no more than the body may still hold.
    const std::size_t mayHold = std::max(reserved_, freeBody);
    if (held < mayHold) want = std::min(want, mayHold - held);
    return true;
}

void HTTPConnection::readRequestBytes() {
    // Never more than one byte past the limit, which is enough to refuse the request.
    std::size_t want = std::min(readSize, maxRequest + 1 - received_);
    // Until the body is known to follow, no more than a request may hold without asking for memory.
    if (!parser_.readsBody()) want = std::min(want, freeBody);
    if (parser_.readsBody() && !makeRoomForBody(want)) return;
    char* room = readRoom();
    const ssize_t count = ::recv(descriptor_, room, want, 0);
    const int error = errno;
    if (count < 0 && wouldBlock(error)) return;
    const bool failed = count < 0;
    const bool ended = count == 0;
    if (count > 0) {
        received_ += std::size_t(count);
        lastProgress_ = clock_.now();
    }

    // The size comes first: a request over the limit is refused even when it is whole.
    if (received_ > maxRequest) {
        refuse(HTTPResponse::error(413, "The request is larger than 25 MB."));
        return;
    }
    // The parser reads straight from the room unless bytes of an earlier read are still waiting; only what it
    // leaves is kept.
    const std::string_view fresh(room, std::size_t(std::max<ssize_t>(count, 0)));
    const bool carried = !unread_.empty();
    if (carried) unread_.append(fresh);
    const std::string_view unread = carried ? std::string_view(unread_) : fresh;
    HTTPParseResult result = parser_.parse(unread);
    if (carried) {
        unread_.erase(0, parser_.taken());
    } else {
        unread_.assign(unread.substr(parser_.taken()));
    }
    // What is left is mostly a few bytes (a chunk's size line cut by the read): a buffer that once took a whole
    // read is not kept for them, since its room counts in no budget while the connection lasts.
    if (unread_.capacity() > 2 * unread_.size() + keptUnread) unread_.shrink_to_fit();
    if (!readingBody_ && parser_.readsBody()) {
        // The header block is whole: after a span of grace the body is held to its rate.
        readingBody_ = true;
        windowStart_ = clock_.now();
        windowReceived_ = received_;
        windowOwes_ = false;
        armTimer();
    }

    if (auto* request = std::get_if<HTTPRequest>(&result)) {
        // A client that sent its request and reset at once is gone before its request is handed on.
        if (failed) {
            close();
            return;
        }
        // One request per connection: whatever follows it is never read.
        phase_ = Phase::handling;
        timer_.cancel();
        endReading();
        std::string().swap(unread_);
        // The body's buffer goes with the request; the rest of the memory held for it goes back.
        const std::size_t kept = std::max(std::min(reserved_, request->body.capacity()), freeBody);
        if (onRelease && reserved_ > kept) onRelease(this, reserved_ - kept);
        reserved_ = std::min(reserved_, kept);
        request->peer = peer_;
        request->clientGone = clientGone_.token();
        turn_ = std::make_shared<HTTPRequestTurn>();
        request->turn = turn_;
        onRequest(this, std::move(*request));
        // A quick answer may have been sent already, and the connection be draining (or closed). Otherwise it reads
        // nothing until its answer has gone, but hears at once if its client resets, so that its place is not held
        // for a client that has gone (a reset that came meanwhile is reported as soon as it is watched).
        if (phase_ == Phase::handling) watchForFailure();
        return;
    }
    if (auto* invalid = std::get_if<HTTPParseInvalid>(&result)) {
        refuse(HTTPResponse::error(400, invalid->reason));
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

bool HTTPConnection::hasReset() const {
    // A look at what follows, without taking it. The end of the stream is no sign: a client may end its side and
    // still wait for its answer.
    char next = 0;
    return ::recv(descriptor_, &next, 1, MSG_PEEK) < 0 && !wouldBlock(errno);
}

void HTTPConnection::drainBytes() {
    char scratch[65'536];
    const ssize_t count = ::recv(descriptor_, scratch, sizeof scratch, 0);
    if (count > 0 || (count < 0 && wouldBlock(errno))) return;
    close();
}

void HTTPConnection::refuse(const HTTPResponse& response) {
    endReading();
    // The bytes read go now, buffers and all: an assignment of an empty string would keep the buffer, and the
    // memory given back below would stay taken until the connection ends.
    std::string().swap(unread_);
    std::string().swap(parser_.body());
    parser_ = HTTPRequestParser();
    if (onRelease && reserved_ > freeBody) onRelease(this, reserved_ - freeBody);
    reserved_ = 0;
    sendFinal(response.serialized());
}

void HTTPConnection::comeBackLater() {
    if (waitingForMemory_ && phase_ == Phase::reading) refuseAsBusy();
}

void HTTPConnection::refuseAsBusy() {
    // As after the longest wait: by then memory may have come free.
    const double seconds = std::chrono::duration<double>(limits_.memoryWait).count();
    refuse(HTTPResponse::busy(std::max(1, int(std::ceil(seconds)))));
}

void HTTPConnection::closeUnanswered() {
    // An answered client may have sent more: what is there is dropped first (as much as a few reads take, for one
    // that keeps sending), so that the close ends with a FIN rather than a reset that could still destroy the
    // answer before the client has read it.
    if (phase_ == Phase::draining) {
        char scratch[65'536];
        for (int read = 0; read < 16 && ::recv(descriptor_, scratch, sizeof scratch, 0) > 0; ++read) {
        }
    }
    close();
}

bool HTTPConnection::isWaitingForTurn() const {
    return phase_ == Phase::handling && turn_ && turn_->isWaiting();
}

bool HTTPConnection::endWaiting() {
    if (phase_ != Phase::handling || !turn_) return false;
    std::optional<std::string> busy = turn_->end();
    if (!busy) return false;
    clientGone_.cancel();
    // The answer is small and goes to the kernel at once; the close that follows ends with a FIN after it.
    sendFinal(std::move(*busy));
    closeUnanswered();
    return true;
}

void HTTPConnection::sendFinal(std::string bytes) {
    if (phase_ == Phase::closed || finalQueued_) return;
    phase_ = Phase::sending;
    finalQueued_ = true;
    lastProgress_ = clock_.now();
    armTimer();
    queue(bytes);
    // Nothing is read while the answer waits for room; once it has gone the connection drains, reading.
    if (phase_ == Phase::sending) watch(false, watched_.write);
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
            watch(watched_.read, true);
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
    watch(watched_.read, false);
    output_.clear();
    written_ = 0;
    if (!finalQueued_) return;

    // The answer is with the kernel: end our side with FIN and read until the client closes its own, so that
    // bytes it is still sending do not make our close a reset that could destroy the answer before it is read.
    ::shutdown(descriptor_, SHUT_WR);
    phase_ = Phase::draining;
    drainStart_ = clock_.now();
    watch(true, false);
    armTimer();
}

void HTTPConnection::endReading() {
    if (readingEnded_ || phase_ == Phase::waiting) return;
    readingEnded_ = true;
    waitingForMemory_ = false;
    if (onReadingEnded) onReadingEnded(this);
}

void HTTPConnection::close() {
    if (phase_ == Phase::closed) return;
    endReading();
    phase_ = Phase::closed;
    timer_.cancel();
    stopWatching();
    // A batch of readiness that still names the connection finds it closed.
    ::close(descriptor_);
    if (onClosed) onClosed(this);
}

std::optional<Instant> HTTPConnection::deadline() const {
    switch (phase_) {
    case Phase::reading: {
        // The server's own wait for memory is never held against the client, but it is bounded.
        if (waitingForMemory_) return waitingSince_ + limits_.memoryWait;
        if (readingBody_) return windowStart_ + limits_.bodySpan;
        // The header block's time grows with the bytes of it that come, up to a most.
        const auto earned = std::chrono::duration_cast<Duration>(
            std::chrono::duration<double>(double(received_) / limits_.minBytesPerSecond));
        return readingStart_ + std::min(limits_.headMax, limits_.head + earned);
    }
    case Phase::sending:
        return lastProgress_ + limits_.send;
    case Phase::draining:
        return drainStart_ + limits_.drain;
    default:
        return std::nullopt;
    }
}

double HTTPConnection::pace(Instant now) const {
    const double seconds = std::chrono::duration<double>(now - readingStart_).count();
    return (double(received_) + limits_.minBytesPerSecond) / (std::max(seconds, 0.0) + 1.0);
}

void HTTPConnection::armTimer() {
    const std::optional<Instant> due = deadline();
    // A timer that fires no later than the deadline serves as it is: when it fires early, checkTimer sets the
    // next one. Most deadlines only move later, so most connections set one timer for reading and one for
    // draining.
    if (due && timer_.isPending() && armedFor_ <= *due) return;
    timer_.cancel();
    if (!due) return;
    armedFor_ = *due;
    timer_ = clock_.callAfter(*due - clock_.now(), [this] { checkTimer(); });
}

void HTTPConnection::checkTimer() {
    const std::optional<Instant> due = deadline();
    if (!due) return;
    const Instant now = clock_.now();
    if (now < *due) return armTimer();
    // Memory has not come free for so long that it is unlikely to soon: the client is told to come back.
    if (phase_ == Phase::reading && waitingForMemory_) return refuseAsBusy();
    // A span of the body that brought enough (the grace brings enough by being the grace) starts the next; one
    // that did not ends the connection.
    if (phase_ == Phase::reading && readingBody_) {
        const double owed = limits_.minBytesPerSecond * std::chrono::duration<double>(limits_.bodySpan).count();
        if (!windowOwes_ || double(received_ - windowReceived_) >= owed) {
            windowStart_ = now;
            windowReceived_ = received_;
            windowOwes_ = true;
            return armTimer();
        }
    }
    close();
}

} // namespace quillop
