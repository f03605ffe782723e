#pragma once

#include "PrintHub/HubTransport.h"
#include "Runtime/Clock.h"

#include <QSslConfiguration>

namespace quillop {

// The program's transport: QNetworkAccessManager (one per thread, made on first use), with every redirect
// decided by permanentRedirect, the request's idle time-out kept on the Clock, and answers of bounded size.
// Plain http goes only to a hub on this machine.
class URLSessionTransport final : public HubTransport {
public:
    // Redirects followed for one request; the answer past them is returned as it is.
    static constexpr int maximumRedirects = 16;
    // The largest answer body taken in; a print's PNG and a check-in answer are far below it.
    static constexpr qint64 maximumAnswerBytes = 16 * 1024 * 1024;

    // `tls` is the default configuration, which verifies the hub's certificate; a test may add its CA.
    explicit URLSessionTransport(QSslConfiguration tls = QSslConfiguration::defaultConfiguration(),
                                 Clock* clock = nullptr);

    QCoro::Task<HubResponse> send(HubRequest request) override;

private:
    struct Exchange;
    QCoro::Task<Exchange> exchange(HubRequest request);

    QSslConfiguration tls_;
    Clock* clock_;
};

} // namespace quillop
