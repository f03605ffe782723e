#pragma once

#include "PrintHub/HubSession.h"
#include "PrintHub/HubTransport.h"

#include <memory>

namespace quillop {

// The program's transport: a session's QNetworkAccessManager, with every redirect decided by
// permanentRedirect, the request's idle time-out kept on the session's clock, and answers of bounded size.
// Plain http goes only to a hub on this machine.
class URLSessionTransport final : public HubTransport {
public:
    // Redirects followed for one request; the answer past them is returned as it is.
    static constexpr int maximumRedirects = 16;
    // The largest answer body taken in; a print's PNG and a check-in answer are far below it.
    static constexpr qint64 maximumAnswerBytes = 16 * 1024 * 1024;

    explicit URLSessionTransport(std::shared_ptr<HubSession> session = HubSession::shared())
        : session_(std::move(session)) {}

    QCoro::Task<HubResponse> send(HubRequest request) override;

private:
    struct Exchange;
    QCoro::Task<Exchange> exchange(HubRequest request);

    std::shared_ptr<HubSession> session_;
};

} // namespace quillop
