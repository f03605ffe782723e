/*
 * Serves HTTP/1.1 on a loopback port picked by the system. The constructor starts a plain or TLS
 * server, and each accepted socket goes to serve(), which buffers bytes until one whole request
 * has arrived, records it, asks the handler for a reply and writes that back. All of it runs from
 * Qt signals, so nothing is answered unless the event loop turns.
 */
#include "PrintHub/support/FakeHub.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>

namespace quillop::test {

namespace {
// A status outside the list still gives a well-formed line: 404 becomes "HTTP/1.1 404 Status".
QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 401:
        return "Unauthorized";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    default:
        return "Status";
    }
}
} // namespace

FakeHub::FakeHub(std::optional<QSslConfiguration> tls) {
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(*tls);
        server_ = std::move(server);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    server_->listen(QHostAddress::LocalHost, 0);
    // With TLS this fires after the handshake, so serve() handles decrypted bytes either way.
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) serve(socket);
    });
    handler_ = [](const Request&) { return Reply{404, "{}", {}, false}; };
}

FakeHub::~FakeHub() = default;

quint16 FakeHub::port() const {
    return server_->serverPort();
}

void FakeHub::serve(QTcpSocket* socket) {
    // Taken over from the server, so a socket left open by a silent reply is deleted with the hub.
    socket->setParent(this);
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        Request request;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // With the blank line at offset 40 and a length of 5, 49 bytes are needed; until then the
        // buffer waits for the next readyRead. A missing length counts as 0.
        if (buffer->size() < end + 4 + length) return;
        request.body = buffer->mid(end + 4, length);
        buffer->clear();
        // Recorded before the handler runs, so silent requests are listed too.
        requests_.push_back(request);
        Reply reply = handler_(request);
        if (reply.silent) return;
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + " " + reason(reply.status) + "\r\n";
        for (auto it = reply.headers.begin(); it != reply.headers.end(); ++it)
            answer += it.key() + ": " + it.value() + "\r\n";
        answer += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        answer += reply.body;
        socket->write(answer);
        // Closes only after the pending answer is written.
        socket->disconnectFromHost();
    });
}

} // namespace quillop::test
