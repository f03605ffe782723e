#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <optional>
#include <vector>

namespace quillop::test {

// A small HTTP/1.1 hub on 127.0.0.1 for tests: plain, or TLS with the test CA's certificate. It records
// every request and answers each with what the test's handler says, then closes the connection.
class FakeHub : public QObject {
public:
    struct Request {
        QByteArray method;
        // As sent on the request line.
        QByteArray target;
        // Lower-case names.
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };
    struct Reply {
        Reply(int status = 200, QByteArray body = {}, QMap<QByteArray, QByteArray> headers = {}, bool silent = false)
            : status(status), body(std::move(body)), headers(std::move(headers)), silent(silent) {}
        int status;
        QByteArray body;
        QMap<QByteArray, QByteArray> headers;
        // Never answer: the connection stays open and silent.
        bool silent;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit FakeHub(std::optional<QSslConfiguration> tls = std::nullopt);
    ~FakeHub() override;

    quint16 port() const;
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const std::vector<Request>& requests() const { return requests_; }

private:
    void serve(QTcpSocket* socket);
    std::unique_ptr<QTcpServer> server_;
    Handler handler_;
    std::vector<Request> requests_;
};

} // namespace quillop::test
