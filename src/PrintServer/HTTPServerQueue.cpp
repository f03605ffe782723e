#include "PrintServer/HTTPServerQueue.h"

#include "PrintServer/HTTPListener.h"
#include "PrintServer/HTTPPoller.h"
#include "PrintServer/ServerThreads.h"
#include "Runtime/Contract.h"
#include "Runtime/RealClock.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include <malloc.h>
#include <sys/socket.h>

namespace quillop {

namespace {

// The server's lines in the system log (journald, else standard error).
Q_LOGGING_CATEGORY(serverCategory, "server")

// A body at least this large is given back to the system once its request is done.
constexpr std::size_t largeBody = std::size_t(1) << 20;

// One request, in a task of its own on the thread it is started on, where the handler's task ends: the handler
// thread, or the queue for a quick request. The connection is touched only on the queue, where it lives: from the
// handler thread the answer goes there to be sent, and with it the word that the request's body is gone.
QCoro::Task<> answer(std::shared_ptr<HTTPServerQueue> queue, QPointer<HTTPConnection> connection, HTTPRequest request,
                     std::function<void(std::uint64_t)> handled, std::uint64_t body) {
    const std::shared_ptr<HTTPBodyRelease> release = request.bodyRelease;
    std::optional<HTTPResponse> response;
    // A client that went before its request's turn came has nothing done for it.
    if (!request.clientGone.isCancelled()) {
        try {
            HTTPResponse answered = co_await queue->handler()(std::move(request));
            response = std::move(answered);
        } catch (const std::exception& error) {
            // A handler is not supposed to fail; if one does, its client still gets an answer.
            response = HTTPResponse::error(500, error.what());
        } catch (...) {
            response = HTTPResponse::error(500, "The request failed.");
        }
    }
    // The body goes here at the latest, before its memory is counted free; a copy the handler kept has no more say.
    request = HTTPRequest();
    release->forget();
    std::string bytes = response ? response->serialized() : std::string();
    auto finish = [connection, handled = std::move(handled), body, bytes = std::move(bytes)]() mutable {
        if (connection && !bytes.empty()) connection->sendFinal(std::move(bytes));
        handled(body);
    };
    if (queue->context()->thread() == QThread::currentThread()) {
        finish();
        co_return;
    }
    queue->post(std::move(finish));
}

} // namespace

std::shared_ptr<HTTPServerQueue> HTTPServerQueue::create(int port, HTTPServer::StateCallback onStateChange,
                                                         HTTPServer::Handler handler, HTTPServerOptions options) {
    return std::shared_ptr<HTTPServerQueue>(
        new HTTPServerQueue(port, std::move(onStateChange), std::move(handler), options), &HTTPServerQueue::retire);
}

HTTPServerQueue::HTTPServerQueue(int port, HTTPServer::StateCallback onStateChange, HTTPServer::Handler handler,
                                 HTTPServerOptions options)
    : port_(port), onStateChange_(std::move(onStateChange)), handler_(std::move(handler)), options_(options),
      clock_(options.clock ? *options.clock : RealClock::shared()), memory_(options.memoryBudget) {
    QUILLOP_REQUIRE(options_.maxConnections > 0 && options_.maxConnectionsPerAddress > 0,
                    "a server takes at least one connection");
    context_ = new QObject();
    handlerContext_ = new QObject();
    if (options_.ownThreads) {
        // The process's serving threads, which every server shares and none ends.
        queueThread_ = ServerThreads::queue();
        handlerThread_ = ServerThreads::requests();
        context_->moveToThread(queueThread_);
        handlerContext_->moveToThread(handlerThread_);
    }
}

void HTTPServerQueue::retire(HTTPServerQueue* queue) {
    if (queue->tornDown_) {
        delete queue;
        return;
    }
    // The last holder may be a task or a connection on the queue itself, which cannot wait for work on its own
    // thread: the main thread does it, from its event loop.
    if (!QCoreApplication::instance()) {
        // The process is ending and the event loop is gone with the application object. A holder outside the
        // queue's threads can still end it; on one of them, it ends with the process.
        const QThread* here = QThread::currentThread();
        if (!queue->queueThread_ || (here != queue->queueThread_ && here != queue->handlerThread_)) {
            queue->tearDown();
            delete queue;
        }
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [queue] {
            queue->tearDown();
            delete queue;
        },
        Qt::QueuedConnection);
}

void HTTPServerQueue::tearDown() {
    if (tornDown_) return;
    tornDown_ = true;
    // The listener and every connection with it, on the queue (unless the serving threads have ended with the
    // process, when nothing runs there any more).
    auto endQueue = [this] {
        delete context_;
        context_ = nullptr;
    };
    if (queueThread_ && queueThread_->isFinished())
        endQueue();
    else
        postAndWait(endQueue);
    // No request holds the queue any more, so none waits for the handler thread: the context goes there next.
    if (handlerThread_ && !handlerThread_->isFinished())
        handlerContext_->deleteLater();
    else
        delete handlerContext_;
}

void HTTPServerQueue::post(std::function<void()> work) {
    QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
}

void HTTPServerQueue::postAndWait(std::function<void()> work) {
    if (context_->thread() == QThread::currentThread()) {
        work();
    } else {
        QMetaObject::invokeMethod(context_, std::move(work), Qt::BlockingQueuedConnection);
    }
}

void HTTPServerQueue::report(const HTTPServerState& state) {
    if (onStateChange_) onStateChange_(state);
}

void HTTPServerQueue::start() {
    if (listener_) return;
    report(HTTPServerState::starting());
    if (port_ < 0 || port_ > 65'535) {
        report(HTTPServerState::failed("Bad port"));
        return;
    }
    // The connections' poller outlives every listener: connections live on after theirs is closed. One that could
    // not be made (no descriptor to spare) watches nothing, so no connection has it: it is made again.
    if (poller_ && !poller_->isValid()) {
        delete poller_;
        poller_ = nullptr;
    }
    if (!poller_) poller_ = new HTTPPoller(context_);
    auto* listener = new HTTPListener(context_);
    listener->onConnection = [this](int descriptor, std::string peer) { accept(descriptor, std::move(peer)); };
    listener->onFailed = [this, listener](const std::string& text) {
        if (listener == listener_) listenerFailed(text);
    };
    listener->onShort = [this](const std::string& text) { listenerShort(text); };
    // A burst of new connections (a crowd of clients coming back at once) waits in the kernel's queue until it is
    // taken, rather than have its connection requests dropped, which costs each a second before it tries again.
    // As long a queue as the system allows: one client that opens and resets connections as fast as it can fills
    // a queue of a few hundred in the moments this thread waits for a core, and every other client's connection
    // request that comes then is dropped. Waiting there costs no descriptor, only a little of the kernel's memory.
    listener->setListenBacklogSize(std::max(options_.maxConnections, SOMAXCONN));
    // Qt allows local address reuse on its own listeners: a port can be bound again right after a stop.
    if (!listener->listen(QHostAddress::Any, quint16(port_))) {
        const std::string text = listener->serverError() == QAbstractSocket::AddressInUseError
                                     ? std::string("Port in use by another app")
                                     : listener->errorString().toStdString();
        delete listener;
        report(HTTPServerState::failed(text));
        return;
    }
    if (!listener->startAccepting(*poller_, clock_)) {
        const std::string text = "The system cannot watch the listening socket";
        delete listener;
        report(HTTPServerState::failed(text));
        return;
    }
    listener_ = listener;
    report(HTTPServerState::listening(listener->serverPort()));
}

void HTTPServerQueue::listenerFailed(const std::string& text) {
    closeListener();
    report(HTTPServerState::failed(text));
}

void HTTPServerQueue::listenerShort(const std::string& text) {
    // Once a spell: while it lasts the listener fails at every try, which would say the same again and again. The
    // state stays listening, as the port is: the connections that come meanwhile wait to be taken.
    qCWarning(serverCategory).noquote() << QString("Port %1 takes no new connections for now (%2); it tries again "
                                                   "as descriptors or memory come free.")
                                               .arg(listener_ ? listener_->serverPort() : port_)
                                               .arg(QString::fromStdString(text));
}

void HTTPServerQueue::stop(std::function<void()> whenClosed) {
    if (listener_) {
        closeListener();
        report(HTTPServerState::stopped());
    }
    if (whenClosed) whenClosed();
}

void HTTPServerQueue::closeListener() {
    if (!listener_) return;
    listener_->shut();
    listener_->onConnection = nullptr;
    listener_->onFailed = nullptr;
    listener_->onShort = nullptr;
    listener_->deleteLater();
    listener_ = nullptr;
}

void HTTPServerQueue::accept(int descriptor, std::string address) {
    auto* connection = new HTTPConnection(
        descriptor, std::move(address), *poller_, clock_,
        HTTPConnection::Limits{options_.headTimeout, options_.headTimeoutMax, options_.minBytesPerSecond,
                               options_.bodySpan, options_.sendTimeout, options_.drainTimeout, options_.memoryWait},
        context_);
    // At a bound another connection makes room; the new connection is turned away only when none can.
    if (!makeRoom(connection->peer())) {
        delete connection;
        return;
    }
    connection->onRequest = [this](HTTPConnection* c, HTTPRequest request) { dispatch(c, std::move(request)); };
    connection->onReadingEnded = [this](HTTPConnection* c) { readingEnded(c); };
    connection->onReserve = [this](HTTPConnection* c, std::size_t bytes, std::size_t most) {
        return reserve(c, bytes, most);
    };
    connection->onRelease = [this](HTTPConnection* c, std::size_t bytes) {
        memory_.release(c->bodyId(), bytes);
        // Only a body dropped unread gives so much back at once (a whole one keeps its buffer): its pages go back
        // to the system, not only to the allocator, or the pages of the bodies dropped in a flood stay with the
        // process beside those of the bodies read in their place.
        if (bytes >= largeBody) ::malloc_trim(0);
        serveWaiting();
    };
    connection->onClosed = [this](HTTPConnection* c) { closed(c); };
    connections_[connection->bodyId()] = connection;
    connectionsByPeer_[connection->peer()].push_back(connection);
    if (!self_) self_ = shared_from_this();
    connection->startReading();
}

bool HTTPServerQueue::makeRoom(const std::string& peer) {
    const auto mine = connectionsByPeer_.find(peer);
    const int held = mine == connectionsByPeer_.end() ? 0 : int(mine->second.size());
    const int addresses = int(connectionsByPeer_.size()) + (held == 0 ? 1 : 0);
    const std::vector<const std::string*> own{&peer};
    // An address may hold no more than leaves room for one more address as large: however few the addresses,
    // they never hold the whole table between them.
    const int perAddress = std::clamp(options_.maxConnections / (addresses + 1), 1, options_.maxConnectionsPerAddress);
    if (held >= perAddress) return shed(own);
    if (int(connections_.size()) < options_.maxConnections) return true;
    // The table is full. An address below its fair share of it takes the room from those that hold the most, as
    // long as they hold more than it does; one at its share or above makes room among its own.
    if (std::int64_t(held) * addresses < options_.maxConnections) {
        std::map<int, std::vector<const std::string*>, std::greater<>> bySize;
        for (const auto& [address, connections] : connectionsByPeer_)
            if (int(connections.size()) > held) bySize[int(connections.size())].push_back(&address);
        for (const auto& [size, peers] : bySize)
            if (shed(peers)) return true;
    }
    return held > 0 && shed(own);
}

bool HTTPServerQueue::shed(const std::vector<const std::string*>& peers) {
    // Who goes, in this order: a connection that has had its answer and only waits for its client to close (the
    // longest waiting first); the slowest still reading its request; one whose client takes its answer slowest;
    // a body waiting for memory (the last to begin waiting first: it would wait the longest); then the newest
    // request whose handler waits for its turn and has not started its work, whose client is told that the server
    // is busy. A request whose work has started never goes: it ends only when its client does.
    const Instant now = clock_.now();
    HTTPConnection* chosen = nullptr;
    int chosenRank = 0;
    double chosenKey = 0;
    auto consider = [&](HTTPConnection* connection, int rank, double key) {
        if (!chosen || rank < chosenRank || (rank == chosenRank && key < chosenKey)) {
            chosen = connection;
            chosenRank = rank;
            chosenKey = key;
        }
    };
    auto seconds = [](Instant instant) { return std::chrono::duration<double>(instant.time_since_epoch()).count(); };
    std::vector<HTTPConnection*> waiting;
    for (const std::string* peer : peers) {
        const auto found = connectionsByPeer_.find(*peer);
        if (found == connectionsByPeer_.end()) continue;
        for (HTTPConnection* connection : found->second) {
            if (connection->isDraining()) {
                consider(connection, 0, seconds(connection->drainingSince()));
            } else if (connection->isReadingAtClientsPace()) {
                consider(connection, 1, connection->pace(now));
            } else if (connection->isSending()) {
                consider(connection, 2, seconds(connection->lastProgress()));
            } else if (!chosen && connection->isWaitingForTurn()) {
                waiting.push_back(connection);
            }
        }
    }
    if (!chosen) {
        const auto ofPeers = [&peers](const std::string& peer) {
            return std::any_of(peers.begin(), peers.end(), [&peer](const std::string* p) { return *p == peer; });
        };
        const auto& claims = memory_.waiting();
        for (auto claim = claims.rbegin(); claim != claims.rend() && !chosen; ++claim) {
            const auto found = connections_.find(claim->holder);
            if (found != connections_.end() && ofPeers(found->second->peer())) chosen = found->second;
        }
    }
    if (chosen) {
        chosen->closeUnanswered();
        return true;
    }
    // The newest first; one whose work starts meanwhile is left alone.
    std::sort(waiting.begin(), waiting.end(),
              [](const HTTPConnection* a, const HTTPConnection* b) { return a->bodyId() > b->bodyId(); });
    return std::any_of(waiting.begin(), waiting.end(),
                       [](HTTPConnection* connection) { return connection->endWaiting(); });
}

void HTTPServerQueue::readingEnded(HTTPConnection* connection) {
    // The bodies that waited behind it may fit now.
    memory_.stopWaiting(connection->bodyId());
    serveWaiting();
}

HTTPConnection::Room HTTPServerQueue::reserve(HTTPConnection* connection, std::size_t bytes, std::size_t most) {
    using Answer = HTTPMemoryBudget::Answer;
    const Answer answer = memory_.claim(connection->bodyId(), bytes, most);
    // The asking body is told by the answer; others may have been served by its claim.
    serveWaiting();
    switch (answer) {
    case Answer::given:
        return HTTPConnection::Room::given;
    case Answer::later:
        return HTTPConnection::Room::later;
    case Answer::comeBack:
        return HTTPConnection::Room::comeBack;
    case Answer::never:
        break;
    }
    return HTTPConnection::Room::never;
}

void HTTPServerQueue::serveWaiting() {
    // Telling one body may free memory and so serve others: each is told once, by the call that took its news.
    const HTTPMemoryBudget::Served served = memory_.serve();
    for (const std::uint64_t body : served.toComeBack) {
        if (const auto found = connections_.find(body); found != connections_.end()) found->second->comeBackLater();
    }
    for (const std::uint64_t body : served.given) {
        if (const auto found = connections_.find(body); found != connections_.end()) found->second->memoryGiven();
    }
}

void HTTPServerQueue::dispatch(HTTPConnection* connection, HTTPRequest request) {
    const bool quick = options_.quick && options_.quick(request);
    // A client that sent its request and reset at once (a flood may do so by the thousand) is gone before its
    // request is handed on: nothing is done for it. A quick answer costs less than the look.
    if (!quick && connection->hasReset()) {
        connection->closeUnanswered();
        return;
    }
    QPointer<HTTPConnection> guarded(connection);
    std::shared_ptr<HTTPServerQueue> self = shared_from_this();
    // The body's memory stays counted while the request waits for its handler and runs it, whether or not its
    // connection lasts: that is where the body is held, unless the handler gives it back sooner.
    const std::uint64_t body = connection->bodyId();
    handling_.insert(body);
    // A handler that has read the body may give it back before its end, from its own thread.
    request.bodyRelease =
        std::make_shared<HTTPBodyRelease>([self, body] { self->post([self, body] { self->bodyGone(body); }); });
    std::function<void(std::uint64_t)> whenHandled = [self](std::uint64_t id) { self->handled(id); };
    if (quick) {
        answer(self, guarded, std::move(request), std::move(whenHandled), body);
        return;
    }
    // Any other handler runs off the queue, so that a slow one never holds up reading or accepting.
    QMetaObject::invokeMethod(
        handlerContext_,
        [self, guarded, request = std::move(request), whenHandled = std::move(whenHandled), body]() mutable {
            answer(self, guarded, std::move(request), std::move(whenHandled), body);
        },
        Qt::QueuedConnection);
}

void HTTPServerQueue::handled(std::uint64_t body) {
    handling_.erase(body);
    bodyGone(body);
}

void HTTPServerQueue::bodyGone(std::uint64_t body) {
    // A large body's memory goes back to the system, not only to the allocator, once its request is done.
    if (memory_.releaseAll(body) >= largeBody) ::malloc_trim(0);
    serveWaiting();
}

void HTTPServerQueue::closed(HTTPConnection* connection) {
    connections_.erase(connection->bodyId());
    if (const auto peer = connectionsByPeer_.find(connection->peer()); peer != connectionsByPeer_.end()) {
        std::erase(peer->second, connection);
        if (peer->second.empty()) connectionsByPeer_.erase(peer);
    }
    if (!handling_.contains(connection->bodyId())) bodyGone(connection->bodyId());
    // A descriptor has come free: a listener that lacked one takes connections again at once.
    if (listener_ && listener_->isPaused()) listener_->resourcesFreed();
    poller_->dispose(connection);
    if (connections_.empty()) {
        // May be the last hold on the queue; retiring goes through the main thread's event loop, never here.
        std::shared_ptr<HTTPServerQueue> last = std::move(self_);
    }
}

} // namespace quillop
