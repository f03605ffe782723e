/*
 * Sends a hub request over HTTP and follows the redirects that permanentRedirect approves. send
 * checks the address, then loops: exchange carries out one request without following anything, and
 * send either goes on with the approved next request or returns the answer. A time-out, an
 * oversized body or a missing HTTP status leaves exchange as an exception, while an error status
 * such as 404 is an ordinary answer.
 */
#include "PrintHub/URLSessionTransport.h"

#include "PrintHub/HubError.h"
#include "PrintHub/HubLink.h"
#include "PrintHub/HubRedirect.h"
#include "PrintHub/HubURL.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <qcoro/qcorosignal.h>

namespace quillop {

namespace {

// The target of a Location header: an absolute URL as written (its scheme and host are compared exactly
// later), a relative one resolved against the URL that answered.
std::optional<std::string> resolveLocation(const std::string& base, const std::string& location) {
    auto target = HubURL::split(location);
    // With no target, send gives its caller the redirect answer itself.
    if (!target) return std::nullopt;
    if (target->scheme) return location;
    QUrl resolved = QUrl(QString::fromStdString(base)).resolved(QUrl(QString::fromStdString(location)));
    if (!resolved.isValid()) return std::nullopt;
    return resolved.toString(QUrl::FullyEncoded).toStdString();
}

// QUrl decodes "%2E" and the network layer then collapses "." and ".." segments, so a path with such a
// segment would reach another endpoint than the one asked for: it is refused instead.
bool hasDotSegment(const std::string& path) {
    std::size_t start = 0;
    // The bound is inclusive so that the empty segment after a trailing slash, or an empty path,
    // is also looked at; after the last segment start is path.size() + 1 and the loop ends. For
    // "/a/%2E%2E/b" the third segment decodes to ".." and the path is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = percentDecoded(std::string_view(path).substr(start, end - start));
        if (segment == "." || segment == "..") return true;
        start = end + 1;
    }
    return false;
}

} // namespace

struct URLSessionTransport::Exchange {
    int status = 0;
    HubBytes body;
    std::optional<std::string> location;
};

QCoro::Task<HubResponse> URLSessionTransport::send(HubRequest request) {
    auto url = HubURL::split(request.url);
    if (!url || !url->host) throw HubTransportFailure("the hub's address isn't a URL");
    // A missing scheme equals neither string, so it is refused here too.
    if (url->scheme != "https" && !(url->scheme == "http" && isLoopbackHost(*url->host)))
        throw HubTransportFailure("the hub's address isn't https");
    if (hasDotSegment(url->path)) throw HubTransportFailure("the request's path has a \".\" or \"..\" segment");

    HubRequest current = request;
    for (int hop = 0;; ++hop) {
        auto exchanging = exchange(current);
        Exchange answer = co_await exchanging;
        const bool redirect = answer.status >= 300 && answer.status < 400 && answer.location;
        // hop is the number of redirects already followed: hops 0 to 15 may follow one, and the
        // seventeenth answer is returned even if it is another redirect.
        if (redirect && hop < maximumRedirects) {
            if (auto target = resolveLocation(current.url, *answer.location)) {
                HubRequest proposed = current;
                proposed.url = *target;
                // Each target is judged against the caller's original request, not the previous
                // hop, so a chain cannot drift away step by step. A refusal falls through to the
                // return below.
                if (auto followed = permanentRedirect(request, proposed, answer.status)) {
                    current = std::move(*followed);
                    continue;
                }
            }
        }
        co_return HubResponse{answer.status, std::move(answer.body), current.url};
    }
}

QCoro::Task<URLSessionTransport::Exchange> URLSessionTransport::exchange(HubRequest request) {
    QNetworkRequest q(QUrl(QString::fromStdString(request.url), QUrl::StrictMode));
    // Every redirect is ours to decide.
    q.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    q.setSslConfiguration(session_->tls());
    for (const auto& [name, value] : request.headers)
        q.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));

    const QByteArray verb = QByteArray::fromStdString(request.method);
    QNetworkReply* reply = nullptr;
    if (request.body) {
        QByteArray data(reinterpret_cast<const char*>(request.body->data()), qsizetype(request.body->size()));
        reply = session_->manager()->sendCustomRequest(q, verb, data);
    } else if (verb == "POST" || verb == "PUT") {
        reply = session_->manager()->sendCustomRequest(q, verb, QByteArray());
    } else {
        reply = session_->manager()->sendCustomRequest(q, verb);
    }

    Exchange answer;
    bool timedOut = false;
    bool tooLarge = false;
    TimerHandle idle;
    Clock* clock = &session_->clock();
    const Duration timeout = request.timeout;
    // The time-out counts idle time: every sign of progress starts it again.
    auto restartIdle = [&, reply, clock, timeout] {
        // The pending timer is cancelled first, so at most one runs for this exchange.
        idle.cancel();
        idle = clock->callAfter(timeout, [&timedOut, reply] {
            // The flag is set before abort() because abort() itself makes the reply emit
            // finished(), after which the flag is what tells a time-out from other failures.
            timedOut = true;
            reply->abort();
        });
    };
    restartIdle();
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [restartIdle](qint64, qint64) { restartIdle(); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [restartIdle](qint64, qint64) { restartIdle(); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&answer, &tooLarge, reply] {
        QByteArray chunk = reply->readAll();
        // The size is checked before the chunk is added, so the body never grows past the limit.
        if (qint64(answer.body.size()) + chunk.size() > maximumAnswerBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        answer.body.insert(answer.body.end(), chunk.begin(), chunk.end());
    });

    // A reply that has already finished will not emit finished() again, and waiting for it would
    // never end.
    if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
    idle.cancel();
    // The slots refer to variables of this coroutine, but the reply lives on until the event loop
    // deletes it. Cancelling the timer and disconnecting the slots keeps them from running once
    // those variables are gone.
    QObject::disconnect(reply, nullptr, reply, nullptr);
    reply->deleteLater();

    // These flags are tested before the reply's own error, which after abort() would only report a
    // cancelled operation.
    if (timedOut) throw HubTransportFailure("The request timed out.");
    if (tooLarge) throw HubTransportFailure("The answer was too large.");
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (reply->error() != QNetworkReply::NoError) throw HubTransportFailure(reply->errorString().toStdString());
        throw HubError::unreachable("not an HTTP answer");
    }
    // Takes what no readyRead slot collected, for instance when the reply had finished before the
    // wait. The reply is still usable because deleteLater() acts only when control is back in the
    // event loop.
    QByteArray rest = reply->readAll();
    if (qint64(answer.body.size()) + rest.size() > maximumAnswerBytes)
        throw HubTransportFailure("The answer was too large.");
    answer.body.insert(answer.body.end(), rest.begin(), rest.end());
    answer.status = status.toInt();
    if (reply->hasRawHeader("Location")) answer.location = reply->rawHeader("Location").toStdString();
    co_return answer;
}

} // namespace quillop
