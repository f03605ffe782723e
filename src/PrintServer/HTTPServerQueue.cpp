#include "PrintServer/HTTPServerQueue.h"

#include "PrintServer/HTTPListener.h"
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

// One request, in a task of its own on the handler thread, where the handler's task ends; the answer goes back to
// the queue, where its connection lives.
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
    // Straight from the task's thread, so that the client has its answer without waiting for the queue's; the
    // connection cannot end while it waits for the answer, so it is still there. The queue then sends whatever
    // the socket did not take, and ends the connection.
    HTTPConnection* waiting = connection.data();
    const std::size_t sent = waiting ? waiting->sendAnswerNow(bytes) : 0;
    bytes.erase(0, sent);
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
    QUILLOP_REQUIRE(options_.maxReadingConnections > 0, "a server reads at least one connection");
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
    auto* listener = new HTTPListener(context_);
    listener->onDescriptor = [this](qintptr descriptor) { accept(descriptor); };
    // Qt allows local address reuse on its own listeners: a port can be bound again right after a stop.
    if (!listener->listen(QHostAddress::Any, quint16(port_))) {
        const std::string text = listener->serverError() == QAbstractSocket::AddressInUseError
                                     ? std::string("Port in use by another app")
                                     : listener->errorString().toStdString();
        delete listener;
        report(HTTPServerState::failed(text));
        return;
    }
    QObject::connect(listener, &QTcpServer::acceptError, context_, [this, listener] {
        if (listener == listener_) listenerFailed();
    });
    listener_ = listener;
    admit();
    report(HTTPServerState::listening(listener->serverPort()));
}

void HTTPServerQueue::listenerFailed() {
    const std::string text = listener_->errorString().toStdString();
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
    listener_->onDescriptor = nullptr;
    listener_->deleteLater();
    listener_ = nullptr;
}

void HTTPServerQueue::accept(qintptr descriptor) {
    auto* connection = new HTTPConnection(
        int(descriptor), clock_,
        HTTPConnection::Limits{options_.idleTimeout, options_.headTimeout, options_.minBodyRate, options_.drainTimeout},
        context_);
    const std::string& peer = connection->peer();
    // Beside its share of the reading slots, an address may have as many connections waiting as there are slots;
    // more are turned away at once, so that one client cannot hold every descriptor either.
    if (countOf(readingByPeer_, peer) + countOf(waitingByPeer_, peer) >=
        readingSlotsPerPeer() + options_.maxReadingConnections) {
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
    if (!self_) self_ = shared_from_this();
    waiting_.push_back(connection);
    ++waitingByPeer_[peer];
    admit();
}

int HTTPServerQueue::readingSlotsPerPeer() const {
    return std::max(1, options_.maxReadingConnections / 4);
}

void HTTPServerQueue::admit() {
    // In arrival order, each address up to its share of the reading slots.
    const int capacity = options_.maxReadingConnections;
    for (auto next = waiting_.begin(); next != waiting_.end() && int(reading_.size()) < capacity;) {
        HTTPConnection* connection = *next;
        if (countOf(readingByPeer_, connection->peer()) >= readingSlotsPerPeer()) {
            ++next;
            continue;
        }
        next = waiting_.erase(next);
        lessOf(waitingByPeer_, connection->peer());
        ++readingByPeer_[connection->peer()];
        reading_.push_back(connection);
        connection->startReading();
    }
    // At the cap, new clients wait in the kernel's listen backlog until a reader finishes. The memory of the
    // bodies does not hold them there: a request's first bytes cost next to nothing, so that one whose body
    // is small is read and answered while large ones wait for memory.
    if (!listener_) return;
    if (int(reading_.size()) >= capacity) {
        listener_->pauseAccepting();
    } else {
        listener_->resumeAccepting();
    }
}

void HTTPServerQueue::readingEnded(HTTPConnection* connection) {
    if (auto found = std::find(reading_.begin(), reading_.end(), connection); found != reading_.end()) {
        reading_.erase(found);
        lessOf(readingByPeer_, connection->peer());
    }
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
    admit();
}

void HTTPServerQueue::dispatch(HTTPConnection* connection, HTTPRequest request) {
    QPointer<HTTPConnection> guarded(connection);
    std::shared_ptr<HTTPServerQueue> self = shared_from_this();
    // The handler runs off the queue, so that a slow one never holds up reading or accepting.
    QMetaObject::invokeMethod(
        handlerContext_,
        [self, guarded, request = std::move(request)]() mutable { answer(self, guarded, std::move(request)); },
        Qt::QueuedConnection);
}

void HTTPServerQueue::closed(HTTPConnection* connection) {
    connections_.erase(connection);
    if (auto found = std::find(waiting_.begin(), waiting_.end(), connection); found != waiting_.end()) {
        waiting_.erase(found);
        lessOf(waitingByPeer_, connection->peer());
    }
    // A large body's memory goes back to the system, not only to the allocator, once its request is done.
    if (memory_.releaseAll(connection) >= largeBody) ::malloc_trim(0);
    released();
    connection->deleteLater();
    if (connections_.empty()) {
        // May be the last hold on the queue; retiring goes through the main thread's event loop, never here.
        std::shared_ptr<HTTPServerQueue> last = std::move(self_);
    }
}

} // namespace quillop
