#include "PrintHub/URLSessionTransport.h"

#include "PrintHub/HubError.h"
#include "PrintHub/HubLink.h"
#include "PrintHub/HubRedirect.h"
#include "PrintHub/HubURL.h"
#include "Runtime/RealClock.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadStorage>
#include <QUrl>
#include <qcoro/qcorosignal.h>

namespace quillop {

namespace {

// QNetworkAccessManager belongs to one thread; the hub's requests come from the agent's thread and the
// main thread, so each thread has its own, released when the thread ends.
QNetworkAccessManager* threadSession() {
    static QThreadStorage<QNetworkAccessManager*> sessions;
    if (!sessions.hasLocalData()) sessions.setLocalData(new QNetworkAccessManager);
    return sessions.localData();
}

// The target of a Location header: an absolute URL as written (its scheme and host are compared exactly
// later), a relative one resolved against the URL that answered.
std::optional<std::string> resolveLocation(const std::string& base, const std::string& location) {
    auto target = HubURL::split(location);
    if (!target) return std::nullopt;
    if (target->scheme) return location;
    QUrl resolved = QUrl(QString::fromStdString(base)).resolved(QUrl(QString::fromStdString(location)));
    if (!resolved.isValid()) return std::nullopt;
    return resolved.toString(QUrl::FullyEncoded).toStdString();
}

} // namespace

struct URLSessionTransport::Exchange {
    int status = 0;
    HubBytes body;
    std::optional<std::string> location;
};

URLSessionTransport::URLSessionTransport(QSslConfiguration tls, Clock* clock)
    : tls_(std::move(tls)), clock_(clock ? clock : &RealClock::shared()) {}

QCoro::Task<HubResponse> URLSessionTransport::send(HubRequest request) {
    auto url = HubURL::split(request.url);
    if (!url || !url->host) throw HubTransportFailure("the hub's address isn't a URL");
    if (url->scheme != "https" && !(url->scheme == "http" && isLoopbackHost(*url->host)))
        throw HubTransportFailure("the hub's address isn't https");

    HubRequest current = request;
    for (int hop = 0;; ++hop) {
        Exchange answer = co_await exchange(current);
        const bool redirect = answer.status >= 300 && answer.status < 400 && answer.location;
        if (redirect && hop < maximumRedirects) {
            if (auto target = resolveLocation(current.url, *answer.location)) {
                HubRequest proposed = current;
                proposed.url = *target;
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
    q.setSslConfiguration(tls_);
    for (const auto& [name, value] : request.headers)
        q.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));

    const QByteArray verb = QByteArray::fromStdString(request.method);
    QNetworkReply* reply = nullptr;
    if (request.body) {
        QByteArray data(reinterpret_cast<const char*>(request.body->data()), qsizetype(request.body->size()));
        reply = threadSession()->sendCustomRequest(q, verb, data);
    } else if (verb == "POST" || verb == "PUT") {
        reply = threadSession()->sendCustomRequest(q, verb, QByteArray());
    } else {
        reply = threadSession()->sendCustomRequest(q, verb);
    }

    Exchange answer;
    bool timedOut = false;
    bool tooLarge = false;
    TimerHandle idle;
    Clock* clock = clock_;
    const Duration timeout = request.timeout;
    // The time-out counts idle time: every sign of progress starts it again.
    auto restartIdle = [&, reply, clock, timeout] {
        idle.cancel();
        idle = clock->callAfter(timeout, [&timedOut, reply] {
            timedOut = true;
            reply->abort();
        });
    };
    restartIdle();
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [restartIdle](qint64, qint64) { restartIdle(); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [restartIdle](qint64, qint64) { restartIdle(); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&answer, &tooLarge, reply] {
        QByteArray chunk = reply->readAll();
        if (qint64(answer.body.size()) + chunk.size() > maximumAnswerBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        answer.body.insert(answer.body.end(), chunk.begin(), chunk.end());
    });

    if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
    idle.cancel();
    QObject::disconnect(reply, nullptr, reply, nullptr);
    reply->deleteLater();

    if (timedOut) throw HubTransportFailure("The request timed out.");
    if (tooLarge) throw HubTransportFailure("The answer was too large.");
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        if (reply->error() != QNetworkReply::NoError) throw HubTransportFailure(reply->errorString().toStdString());
        throw HubError::unreachable("not an HTTP answer");
    }
    QByteArray rest = reply->readAll();
    if (qint64(answer.body.size()) + rest.size() > maximumAnswerBytes)
        throw HubTransportFailure("The answer was too large.");
    answer.body.insert(answer.body.end(), rest.begin(), rest.end());
    answer.status = status.toInt();
    if (reply->hasRawHeader("Location")) answer.location = reply->rawHeader("Location").toStdString();
    co_return answer;
}

} // namespace quillop
