#include "PrintServer/HTTPServerQueue.h"

#include "PrintServer/HTTPListener.h"
#include "PrintServer/HTTPPoller.h"
#include "Runtime/Contract.h"
#include "Runtime/RealClock.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include <malloc.h>

namespace quillop {

namespace {

// A body at least this large is given back to the system once its request is done.
constexpr std::size_t largeBody = std::size_t(1) << 20;

// Connections counted by client address; an address without any is forgotten.
int countOf(const std::map<std::string, int>& counts, const std::string& peer) {
    auto found = counts.find(peer);
    return found == counts.end() ? 0 : found->second;
}
void lessOf(std::map<std::string, int>& counts, const std::string& peer) {
    auto found = counts.find(peer);
    if (found != counts.end() && --found->second <= 0) counts.erase(found);
}

// One request, in a task of its own on the thread it is started on, where the handler's task ends: the handler
// thread, or the queue for a quick request. The connection is touched only on the queue, where it lives: from the
// handler thread the answer goes there to be sent.
QCoro::Task<> answer(std::shared_ptr<HTTPServerQueue> queue, QPointer<HTTPConnection> connection, HTTPRequest request) {
    std::optional<HTTPResponse> response;
    try {
        HTTPResponse handled = co_await queue->handler()(std::move(request));
        response = std::move(handled);
    } catch (const std::exception& error) {
        // A handler is not supposed to fail; if one does, its client still gets an answer.
        response = HTTPResponse::error(500, error.what());
    } catch (...) {
        response = HTTPResponse::error(500, "The request failed.");
    }
    std::string bytes = response->serialized();
    if (queue->context()->thread() == QThread::currentThread()) {
        if (connection) connection->sendFinal(std::move(bytes));
        co_return;
    }
    queue->post([connection, bytes = std::move(bytes)]() mutable {
        if (connection) connection->sendFinal(std::move(bytes));
    });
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
        queueThread_ = new QThread();
        queueThread_->setObjectName("Quillop.http");
        handlerThread_ = new QThread();
        handlerThread_->setObjectName("Quillop.http.requests");
        context_->moveToThread(queueThread_);
        handlerContext_->moveToThread(handlerThread_);
        queueThread_->start();
        handlerThread_->start();
    }
}

void HTTPServerQueue::retire(HTTPServerQueue* queue) {
    if (queue->tornDown_) {
        delete queue;
        return;
    }
    // The last holder may be a task or a connection on the queue itself, which cannot join its own thread:
    // the main thread does it, from its event loop.
    if (!QCoreApplication::instance()) {
        // The process is ending and the event loop is gone with the application object. A holder outside the
        // queue's threads can still join them; on one of them, the threads end with the process.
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
    postAndWait([this] {
        delete context_; // the listener and every connection with it
        context_ = nullptr;
    });
    if (queueThread_) {
        queueThread_->quit();
        queueThread_->wait();
        handlerThread_->quit();
        handlerThread_->wait();
        delete queueThread_;
        delete handlerThread_;
    }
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
    // The connections' poller outlives every listener: connections live on after theirs is closed.
    if (!poller_) poller_ = new HTTPPoller(context_);
    auto* listener = new HTTPListener(context_);
    listener->onConnection = [this](int descriptor, std::string peer) { accept(descriptor, std::move(peer)); };
    listener->onFailed = [this, listener](const std::string& text) {
        if (listener == listener_) listenerFailed(text);
    };
    // A burst of new connections (a crowd of clients coming back at once) waits in the kernel's queue until it is
    // taken, rather than have its connection requests dropped, which costs each a second before it tries again.
    listener->setListenBacklogSize(options_.maxConnections);
    // Qt allows local address reuse on its own listeners: a port can be bound again right after a stop.
    if (!listener->listen(QHostAddress::Any, quint16(port_))) {
        const std::string text = listener->serverError() == QAbstractSocket::AddressInUseError
                                     ? std::string("Port in use by another app")
                                     : listener->errorString().toStdString();
        delete listener;
        report(HTTPServerState::failed(text));
        return;
    }
    if (!listener->startAccepting(*poller_)) {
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

void HTTPServerQueue::stop(std::function<void()> whenClosed) {
    if (listener_) {
        closeListener();
        report(HTTPServerState::stopped());
    }
    if (whenClosed) whenClosed();
}

void HTTPServerQueue::closeListener() {
    if (!listener_) return;
    listener_->close();
    listener_->onConnection = nullptr;
    listener_->onFailed = nullptr;
    listener_->deleteLater();
    listener_ = nullptr;
}

void HTTPServerQueue::accept(int descriptor, std::string address) {
    auto* connection = new HTTPConnection(descriptor, std::move(address), *poller_, clock_,
                                          HTTPConnection::Limits{options_.headTimeout, options_.headTimeoutMax,
                                                                 options_.minBytesPerSecond, options_.bodySpan,
                                                                 options_.sendTimeout, options_.drainTimeout},
                                          context_);
    const std::string& peer = connection->peer();
    // At a bound the slowest reader makes room; the new connection is turned away only when none can.
    if ((countOf(connectionsByPeer_, peer) >= options_.maxConnectionsPerAddress && !shedSlowest(&peer)) ||
        (int(connections_.size()) >= options_.maxConnections && !shedSlowest(nullptr))) {
        delete connection;
        return;
    }
    connection->onRequest = [this](HTTPConnection* c, HTTPRequest request) { dispatch(c, std::move(request)); };
    connection->onReadingEnded = [this](HTTPConnection* c) { readingEnded(c); };
    connection->onReserve = [this](HTTPConnection* c, std::size_t bytes) { return reserve(c, bytes); };
    connection->onRelease = [this](HTTPConnection* c, std::size_t bytes) {
        memory_.release(c, bytes);
        released();
    };
    connection->onClosed = [this](HTTPConnection* c) { closed(c); };
    connections_.insert(connection);
    ++connectionsByPeer_[peer];
    if (!self_) self_ = shared_from_this();
    reading_.push_back(connection);
    connection->startReading();
}

bool HTTPServerQueue::shedSlowest(const std::string* peer) {
    const Instant now = clock_.now();
    HTTPConnection* slowest = nullptr;
    double slowestPace = 0;
    for (HTTPConnection* connection : reading_) {
        if (!connection->isReadingAtClientsPace() || (peer && connection->peer() != *peer)) continue;
        const double pace = connection->pace(now);
        if (!slowest || pace < slowestPace) {
            slowest = connection;
            slowestPace = pace;
        }
    }
    if (!slowest) return false;
    slowest->closeUnanswered();
    return true;
}

void HTTPServerQueue::readingEnded(HTTPConnection* connection) {
    if (auto found = std::find(reading_.begin(), reading_.end(), connection); found != reading_.end())
        reading_.erase(found);
    std::erase(waitingForMemory_, connection);
    // The oldest body being read may be another one now, which may overrun the budget.
    released();
}

bool HTTPServerQueue::reserve(HTTPConnection* connection, std::size_t bytes) {
    // The oldest body being read may always go on, so that one request finishes and gives its memory back.
    auto oldest = std::find_if(reading_.begin(), reading_.end(), [](HTTPConnection* c) { return c->isReadingBody(); });
    const bool mayOverrun = oldest != reading_.end() && *oldest == connection;
    if (memory_.reserve(connection, bytes, mayOverrun)) return true;
    waitingForMemory_.push_back(connection);
    return false;
}

void HTTPServerQueue::released() {
    // Each waiting body tries again when it next reads; those that still find no room wait again.
    for (HTTPConnection* waiting : std::exchange(waitingForMemory_, {})) waiting->resumeReading();
}

void HTTPServerQueue::dispatch(HTTPConnection* connection, HTTPRequest request) {
    QPointer<HTTPConnection> guarded(connection);
    std::shared_ptr<HTTPServerQueue> self = shared_from_this();
    if (options_.quick && options_.quick(request)) {
        answer(self, guarded, std::move(request));
        return;
    }
    // Any other handler runs off the queue, so that a slow one never holds up reading or accepting.
    QMetaObject::invokeMethod(
        handlerContext_,
        [self, guarded, request = std::move(request)]() mutable { answer(self, guarded, std::move(request)); },
        Qt::QueuedConnection);
}

void HTTPServerQueue::closed(HTTPConnection* connection) {
    connections_.erase(connection);
    lessOf(connectionsByPeer_, connection->peer());
    // A large body's memory goes back to the system, not only to the allocator, once its request is done.
    if (memory_.releaseAll(connection) >= largeBody) ::malloc_trim(0);
    released();
    poller_->dispose(connection);
    if (connections_.empty()) {
        // May be the last hold on the queue; retiring goes through the main thread's event loop, never here.
        std::shared_ptr<HTTPServerQueue> last = std::move(self_);
    }
}

} // namespace quillop
