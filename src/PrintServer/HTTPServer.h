#pragma once

#include "PrintServer/HTTPConnection.h"
#include "PrintServer/HTTPRequest.h"
#include "PrintServer/HTTPResponse.h"
#include "PrintServer/HTTPServerState.h"
#include "Runtime/Clock.h"

#include <QObject>
#include <qcoro/qcorotask.h>

#include <chrono>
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
    // Connections that are still reading their request, at most; further ones wait in the listen backlog. One
    // client address reads on at most a quarter of them.
    int maxReadingConnections = 32;
    // An incomplete request without a new byte for this long is closed unanswered.
    Duration idleTimeout = std::chrono::seconds(60);
    // A request whose header block has not arrived this long after reading began is closed unanswered, however
    // it trickles in.
    Duration headTimeout = std::chrono::seconds(60);
    // After its header block, each `idleTimeout` must bring this many bytes a second of a body, or its request is
    // closed unanswered: a client cannot hold memory by sending its body slowly.
    double minBodyRate = 1024;
    // What the bodies being read and handled may hold together, beyond the first HTTPConnection::freeBody bytes
    // of each. A body that needs more waits, unread, until some is given back; the oldest one being read goes
    // on regardless, so that one always finishes.
    std::size_t memoryBudget = 4 * HTTPConnection::maxRequest;
    // How long the rest of a client's bytes are dropped after its answer before the connection closes.
    Duration drainTimeout = std::chrono::seconds(10);
};

// The HTTP/1.1 server on one TCP port on every interface: one request per connection, answered by the handler
// in a task of its own, then the connection closes. The listener and the connections live on the server's own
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
