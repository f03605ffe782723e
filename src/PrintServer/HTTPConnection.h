#pragma once

#include "PrintServer/HTTPPoller.h"
#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPRequestParser.h"
#include "PrintServer/HTTPResponse.h"
#include "Runtime/Cancellation.h"
#include "Runtime/Clock.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quillop {

// One accepted TCP connection of the HTTP server: it reads one request, sends one answer and closes. Works on
// the socket descriptor itself, because the server must be able to answer a client that has already finished
// sending, and to end its side with FIN while it still reads, so that unread bytes never turn the close into
// a reset that destroys the answer in flight. Lives on the thread of its poller.
class HTTPConnection final : public QObject, private HTTPPoller::Watcher {
public:
    // The most bytes a connection takes in: the whole request as sent, header block and chunk framing included.
    static constexpr std::size_t maxRequest = 26'214'400;
    // The most bytes one read takes.
    static constexpr std::size_t readSize = 262'144;
    // What any request may hold without asking the server for memory, its header block and the first bytes of
    // its body: small requests are never kept waiting.
    static constexpr std::size_t freeBody = 65'536;

    struct Limits {
        // The header block must have arrived this long after reading began; each `minBytesPerSecond` bytes of
        // it extend that by a second, up to `headMax`.
        Duration head;
        Duration headMax;
        // After the header block the body has a first `bodySpan` of grace; then every `bodySpan` must bring this
        // many bytes a second of the body (or its end), so that no client holds its body's memory by sending it
        // slowly. Time spent waiting for the server's memory does not count.
        double minBytesPerSecond;
        Duration bodySpan;
        // Closed without more ado after this long without a byte going out while the answer is sent.
        Duration send;
        // After the answer has gone out: how long the rest of the client's bytes are read and dropped before
        // the connection closes, if the client has not closed its side by then.
        Duration drain;
        // How long a body waits, unread, for the server's memory before it is answered that the server is busy
        // (503, to try again after as many seconds).
        Duration memoryWait;
    };

    // What the server says when a body asks for memory.
    enum class Room {
        given,
        // The body waits, unread, until memoryGiven (or comeBackLater, or until it has waited too long).
        later,
        // The client is told to come back later, as after a long wait.
        comeBack,
        // The body may never have that much: it is refused as too large.
        never,
    };

    // Takes over `descriptor`, a non-blocking socket of the client at `peer`.
    HTTPConnection(int descriptor, std::string peer, HTTPPoller& poller, Clock& clock, Limits limits, QObject* parent);
    ~HTTPConnection() override;

    // The client's address; every request read here carries it.
    const std::string& peer() const { return peer_; }
    // Tells this connection's body from every other one of the process, in the server's memory budget.
    std::uint64_t bodyId() const { return bodyId_; }

    // A complete request; the connection reads no further and waits for sendFinal.
    std::function<void(HTTPConnection*, HTTPRequest)> onRequest;
    // The connection has stopped reading a request: complete, refused, or given up. Called once.
    std::function<void(HTTPConnection*)> onReadingEnded;
    // The socket is closed; the owner drops the object (with deleteLater). Called once.
    std::function<void(HTTPConnection*)> onClosed;
    // Asks the server for `bytes` more memory for the body beyond the first `freeBody` bytes, which every request
    // has; what the body holds beyond them may come to `most` in all.
    std::function<Room(HTTPConnection*, std::size_t bytes, std::size_t most)> onReserve;
    // Gives memory back to the server.
    std::function<void(HTTPConnection*, std::size_t bytes)> onRelease;

    // Begins reading the request, at once on being taken.
    void startReading();
    // The server has set aside the memory that the body waited for: reading goes on.
    void memoryGiven();
    // The server cannot give the memory that the body waits for: its client is told to come back later.
    void comeBackLater();
    bool isWaitingForMemory() const { return waitingForMemory_; }
    // Still reading its request at the client's pace.
    bool isReadingAtClientsPace() const { return phase_ == Phase::reading && !waitingForMemory_; }
    // Answered, and only waiting for the client to close: since when.
    bool isDraining() const { return phase_ == Phase::draining; }
    Instant drainingSince() const { return drainStart_; }
    // The answer is going out, as fast as the client takes it: when it last took a byte.
    bool isSending() const { return phase_ == Phase::sending; }
    Instant lastProgress() const { return lastProgress_; }
    // How fast the client has sent since reading began, in bytes a second, counted as though it had sent at the
    // least rate through a first second: a connection just taken is not mistaken for a slow one.
    double pace(Instant now) const;
    // The client has reset the connection (or it has failed), as far as can be told without reading.
    bool hasReset() const;
    // Ends the connection at once, to make room for a new one: unanswered, or with its answer already gone.
    void closeUnanswered();
    // Its request is with the handler, which waits for its turn and has not started its work.
    bool isWaitingForTurn() const;
    // Ends a request that waits for its turn, to make room for a new connection: its client is told that the
    // server is busy, whatever waits for it is dropped, and the connection closes. False when its work has started
    // meanwhile (it is then left alone).
    bool endWaiting();
    // Sends the bytes as the connection's last message, then shuts its side and drains.
    void sendFinal(std::string bytes);

private:
    enum class Phase { waiting, reading, handling, sending, draining, closed };

    void ready(bool readable, bool writable, bool failed) override;
    // Watches the socket as told; what is not asked for is not reported.
    void watch(HTTPPoller::Interest interest);
    void watch(bool read, bool write) { watch({read, write, false}); }
    // Reads nothing and writes nothing, yet hears of the client's reset.
    void watchForFailure() { watch({false, watched_.write, true}); }
    void stopWatching();
    // The client has reset or failed while nothing was read.
    void gone();
    void readable();
    void readRequestBytes();
    // What the body may come to hold: its declared length, or a whole request's when it comes in chunks.
    std::size_t bodyCeiling() const;
    bool makeRoomForBody(std::size_t& want);
    // The body may hold `bytes` now (the first `freeBody` of them without asking).
    void grantBody(std::size_t bytes);
    void refuseAsBusy();
    void drainBytes();
    void writable();
    void queue(std::string_view bytes);
    void refuse(const HTTPResponse& response);
    void endReading();
    void close();
    std::optional<Instant> deadline() const;
    void armTimer();
    void checkTimer();

    int descriptor_;
    std::uint64_t bodyId_;
    Clock& clock_;
    Limits limits_;
    std::string peer_;
    Phase phase_ = Phase::waiting;
    HTTPPoller& poller_;
    HTTPPoller::Interest watched_;
    // The bytes read that the parser has not taken yet; the body goes into the parser's own buffer.
    std::string unread_;
    std::size_t received_ = 0;
    HTTPRequestParser parser_;
    bool continueSent_ = false;
    // Memory of the server held for the body, and what it waits to hold.
    std::size_t reserved_ = 0;
    std::size_t claimed_ = 0;
    bool waitingForMemory_ = false;
    Instant waitingSince_{};
    // Cancelled when the client goes while its request is handled, or when the request is ended as it waits.
    CancelSource clientGone_;
    // Whether the request's work has started, as its handler tells.
    std::shared_ptr<HTTPRequestTurn> turn_;
    std::string output_;
    std::size_t written_ = 0;
    bool finalQueued_ = false;
    bool readingEnded_ = false;
    Instant readingStart_{};
    Instant lastProgress_{};
    // The body's current span: when it began, what had been received by then, and whether it is the grace.
    Instant windowStart_{};
    std::size_t windowReceived_ = 0;
    bool windowOwes_ = false;
    bool readingBody_ = false;
    Instant drainStart_{};
    TimerHandle timer_;
    // When the pending timer fires.
    Instant armedFor_{};
};

} // namespace quillop
