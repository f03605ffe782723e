/*
 * Fetches the feed in one coroutine and reduces the outcome to a body or a sentence for the user.
 * Two callbacks run during the wait, the deadline and the reader of arriving data; either can
 * abort the reply, leaving a shared flag that says why. After the wait the flags are judged first,
 * then the reply's own errors, then the HTTP status.
 */
#include "Quillop/Shell/UpdateFeedFetch.h"

#include "Quillop/Shell/UpdateFeed.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <qcoro/qcorosignal.h>

#include <memory>

namespace quillop {

namespace {

// A feed that moved a few times is still found; one that keeps moving is not.
constexpr int maximumRedirects = 5;

FeedAnswer problem(std::string text) {
    return FeedAnswer{{}, std::move(text)};
}

} // namespace

QCoro::Task<FeedAnswer> fetchUpdateFeed(QNetworkAccessManager& manager, Clock& clock, std::string url,
                                        QSslConfiguration tls, Duration limit) {
    if (!isSecureWebAddress(url)) co_return problem("The update feed's address isn't an https address.");
    QNetworkRequest request(QUrl(QString::fromStdString(url), QUrl::StrictMode));
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    request.setRawHeader("Accept", "application/json");
    // The manager owns the reply, so destroying the manager during the wait deletes it too; the
    // QPointer then turns null.
    QPointer<QNetworkReply> reply = manager.get(request);

    // Both outlive this frame in the callbacks: the reply may finish after the updater is gone.
    auto timedOut = std::make_shared<bool>(false);
    auto tooLarge = std::make_shared<bool>(false);
    auto body = std::make_shared<QByteArray>();
    TimerHandle deadline = clock.callAfter(limit, [reply, timedOut] {
        *timedOut = true;
        if (reply) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply = reply.data(), body, tooLarge] {
        body->append(reply->readAll());
        if (body->size() > UpdateOffer::maximumBytes) {
            *tooLarge = true;
            reply->abort();
        }
    });
    // A reply that has already finished won't emit finished again, and waiting for it would hang.
    if (!reply->isFinished()) co_await qCoro(reply.data(), &QNetworkReply::finished);
    deadline.cancel();
    if (!reply) co_return problem("The update check was stopped.");
    reply->deleteLater();
    QObject::disconnect(reply, &QNetworkReply::readyRead, nullptr, nullptr);

    // An aborted reply may already carry status 200, so the flags are read before the status:
    // otherwise a cut-off body would pass as the answer.
    if (*tooLarge) co_return problem("The update feed's answer is too large.");
    if (*timedOut) co_return problem("The update feed didn't answer in time.");
    if (reply->error() == QNetworkReply::InsecureRedirectError)
        co_return problem("The update feed moved to an address that isn't https.");
    if (reply->error() == QNetworkReply::TooManyRedirectsError)
        co_return problem("The update feed moved too many times.");
    // A 404 has a status and is reported by number below; no status at all means no HTTP answer
    // came, as when the host isn't found.
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        co_return problem("The update feed couldn't be reached: " + reply->errorString().toStdString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) co_return problem("The update feed answered with status " + std::to_string(status) + ".");
    // readyRead is disconnected by now, so what is still buffered is taken here and the limit
    // tested again: 65536 bytes pass, 65537 don't.
    body->append(reply->readAll());
    if (body->size() > UpdateOffer::maximumBytes) co_return problem("The update feed's answer is too large.");
    co_return FeedAnswer{*body, std::nullopt};
}

} // namespace quillop
