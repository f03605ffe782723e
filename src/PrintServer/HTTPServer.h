#pragma once

#include "PrintServer/HTTPConnection.h"
#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPResponse.h"
#include "PrintServer/HTTPServerState.h"
#include "Runtime/Clock.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace quillop {

class HTTPServerQueue;

// How a server runs beside its port, handler and state callback.
struct HTTPServerOptions {
    // The clock of the connections' time-outs; the real clock when none is given.
    Clock* clock = nullptr;
    // False runs the listener, the connections and the handler tasks on the thread that creates the server
    // instead of on threads of its own, for tests that drive a VirtualClock from that thread.
    bool ownThreads = true;
    // Connections at once, and from one client address; every connection counts, whatever it is doing. Waiting
    // costs a connection a descriptor and a small buffer, so the bounds are generous, and a new connection is
    // always taken while another can make room: first one that has had its answer and only waits for its client
    // to close, then the slowest still reading its request, then one whose client takes its answer slowest, then
    // a body waiting for memory, then the newest request whose handler waits for its turn and has not started its
    // work (HTTPRequest::waitsForTurn), which is answered as busy. A request whose work has started never makes
    // room, but it ends as soon as its client resets. Only when none can go is the new one turned away.
    // The table is shared between the client addresses. One address may hold no more than leaves room for one
    // more as large (the bound over one more than the number of addresses, and never more than
    // `maxConnectionsPerAddress`): a new connection beyond it makes room among its own. When the table is full, a
    // new connection of an address below its fair share (the bound over the number of addresses) makes room from
    // the addresses that hold the most, as long as they hold more than it does; one at its share makes room among
    // its own. Loopback, where every local program comes from, is one address like any other: one local program's
    // idle connections are what its others' new ones shed. The application sets the bound within its
    // descriptor limit (maxConnectionsWithin).
    static constexpr int defaultMaxConnections = 512;
    int maxConnections = defaultMaxConnections;
    int maxConnectionsPerAddress = 256;
    // The header block must have arrived within this first span after the connection was taken; each
    // `minBytesPerSecond` bytes of it that come extend the span by a second, up to `headTimeoutMax`.
    Duration headTimeout = std::chrono::seconds(20);
    Duration headTimeoutMax = std::chrono::seconds(40);
    // After the header block a body has a first `bodySpan` of grace; from then on each `bodySpan` must bring
    // `minBytesPerSecond` bytes a second of it (or its end), or its request is closed unanswered: a client
    // cannot hold memory by sending its body slowly, and bytes it sent early buy no time later.
    double minBytesPerSecond = 500;
    Duration bodySpan = std::chrono::seconds(10);
    // While the answer goes out: closed after this long without the client taking a byte.
    Duration sendTimeout = std::chrono::seconds(60);
    // What the bodies being read and handled may hold together, beyond the first HTTPConnection::freeBody bytes
    // of each request, counted until each request's handler has ended or given its body back
    // (HTTPRequest::releaseBody): a hard bound. What a body may hold grows with what has arrived, twice as much at
    // a time, up to its length (a whole request's when it comes in chunks), so that a body sent slowly holds
    // about what it has sent. A body whose next share does not fit waits, unread, until that much is free, in the
    // order the bodies first asked (its later claims keep its place); the time it waits is not held against its
    // rate. One that has waited `memoryWait` is answered 503 with Retry-After, and so, at once, is the last in
    // line that holds a share when the first in line could otherwise only fit once a waiting body gave up. One
    // larger than the whole budget is refused as too large.
    std::size_t memoryBudget = 4 * HTTPConnection::maxRequest;
    Duration memoryWait = std::chrono::seconds(30);
    // How long the rest of a client's bytes are dropped after its answer before the connection closes.
    Duration drainTimeout = std::chrono::seconds(10);
    // The requests whose handler's task starts on the queue's own thread, right where the request was read, and
    // whose answer goes out from there: no hop to the handler thread and back. Only for requests whose task does
    // nothing long on the thread it starts on (it may await work elsewhere): while it runs, no connection is
    // read. None by default.
    std::function<bool(const HTTPRequest&)> quick;

    // The bound of connections at once that leaves, of a process's `descriptorLimit`, `reserve` descriptors for
    // everything else it opens: the default bound when the limit allows it, and never less than one.
    static int maxConnectionsWithin(std::uint64_t descriptorLimit, std::uint64_t reserve);
};

// The HTTP/1.1 server on one TCP port on every interface: one request per connection, answered by the handler
// in a task of its own (on the handler thread, or on the queue thread for the quick requests), then the
// connection closes. The listener and the connections live on the server's own
// queue thread; start and stop only enqueue work there and return at once, and the state callback runs there.
class HTTPServer final : public QObject {
public:
    // Cannot fail; may be called from any thread and for several requests at once. Its task ends on the thread
    // that called it.
    using Handler = std::function<QCoro::Task<HTTPResponse>(HTTPRequest)>;
    using StateCallback = std::function<void(const HTTPServerState&)>;

    // The most bytes a connection may buffer: a whole request, header block included.
    static constexpr std::size_t maxRequestSize = HTTPConnection::maxRequest;

    // `port` 0 takes any free port (reported when listening); outside 0...65535 the start fails with "Bad port".
    // Creates no listener and reports nothing.
    HTTPServer(int port, StateCallback onStateChange, Handler handler, HTTPServerOptions options = {});
    // Closes the listener without a report. Connections under way still get their answers: the queue lives on
    // until the last one ends.
    ~HTTPServer() override;

    int port() const { return port_; }

    // Reports starting, then listening or failed; nothing when a listener is already there.
    void start();
    // Closes the listener (reporting stopped when there was one), then calls `whenClosed` on the queue, after
    // which the port can be bound again. Accepted connections are not touched.
    void stop(std::function<void()> whenClosed = {});

private:
    int port_;
    std::shared_ptr<HTTPServerQueue> queue_;
};

} // namespace quillop
