#include "IPPLoopbackServer.h"

#include "PrintServer/HTTPRequestParser.h"
#include "Runtime/Contract.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <memory>

namespace quillop::test {

namespace {

QCoro::Task<HTTPResponse> notFound() {
    co_return HTTPResponse::text("Not found.\n", 404);
}

// Counts down the answers still being written when it goes, with the coroutine frame that holds it (the
// argument it was moved from holds nothing).
struct Answering {
    std::shared_ptr<std::atomic<int>> count;
    ~Answering() {
        if (count) --*count;
    }
};

QCoro::Task<> answer(IPPLoopbackServer::Handler handler, QObject* context, QPointer<QTcpSocket> socket,
                     HTTPRequest request, Answering answering) {
    HTTPResponse response = co_await handler(std::move(request));
    // The handler's task ends here, on the listener's thread, where the socket lives.
    QUILLOP_REQUIRE(context->thread() == QThread::currentThread(), "a handler's task ends where it was called");
    if (!socket) co_return;
    const std::string bytes = response.serialized();
    socket->write(bytes.data(), qint64(bytes.size()));
    socket->disconnectFromHost();
}

} // namespace

IPPLoopbackServer::IPPLoopbackServer(Handler handler) : handler_(std::move(handler)) {
    context_ = new QObject();
    context_->moveToThread(&thread_);
    thread_.setObjectName("ipp-loopback");
    thread_.start();
    QMetaObject::invokeMethod(
        context_,
        [this] {
            listener_ = new QTcpServer(context_);
            if (listener_->listen(QHostAddress::LocalHost, 0)) port_ = listener_->serverPort();
            QObject::connect(listener_, &QTcpServer::newConnection, context_, [this] { accept(); });
        },
        Qt::BlockingQueuedConnection);
}

IPPLoopbackServer::~IPPLoopbackServer() {
    // Requests still being answered end first: their coroutines would otherwise wait for ever on a thread that
    // is gone. The handler may need this thread's events (a backend on the main thread), so they are served.
    const QDeadlineTimer deadline(30'000);
    while (*answering_ > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    QMetaObject::invokeMethod(
        context_, [this] { delete context_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void IPPLoopbackServer::accept() {
    while (QTcpSocket* socket = listener_->nextPendingConnection()) {
        struct Reading {
            std::string buffer;
            HTTPRequestParser parser;
            bool continued = false;
        };
        auto reading = std::make_shared<Reading>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, reading] {
            const QByteArray bytes = socket->readAll();
            reading->buffer.append(bytes.constData(), std::size_t(bytes.size()));
            HTTPParseResult result = reading->parser.parse(reading->buffer);
            reading->buffer.erase(0, reading->parser.taken());
            if (auto* incomplete = std::get_if<HTTPParseIncomplete>(&result)) {
                if (incomplete->expectsContinue && !reading->continued) {
                    reading->continued = true;
                    socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                }
                return;
            }
            QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
            if (auto* invalid = std::get_if<HTTPParseInvalid>(&result)) {
                const std::string refused = HTTPResponse::error(400, invalid->reason).serialized();
                socket->write(refused.data(), qint64(refused.size()));
                socket->disconnectFromHost();
                return;
            }
            ++*answering_;
            answer(handler_, context_, QPointer<QTcpSocket>(socket), std::get<HTTPRequest>(std::move(result)),
                   Answering{answering_});
        });
    }
}

ServedQueue::ServedQueue(std::shared_ptr<PrintBackend> backend) {
    IPPPrinter::Configuration configuration{"Quillop", "MXW-W5 Thermal Printer",
                                            QUuid("{6F1A2B3C-4D5E-4F60-8A7B-9C0D1E2F3A4B}")};
    printer_ = IPPPrinter::create(configuration, std::move(backend));
    std::shared_ptr<IPPPrinter> queue = printer_;
    server_ = std::make_unique<IPPLoopbackServer>([queue](HTTPRequest request) {
        if (!queue->configuration().matches(request.path)) return notFound();
        return queue->handle(std::move(request));
    });
}

ServedQueue::~ServedQueue() {
    server_.reset();
    // A job's chain and the requests being answered hold the queue: once only this holds it, nothing of it runs.
    const QDeadlineTimer deadline(30'000);
    while (printer_.use_count() > 1 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

QString ServedQueue::uri(const QString& path) const {
    return QString("ipp://127.0.0.1:%1%2").arg(server_->port()).arg(path);
}

} // namespace quillop::test
