#pragma once

#include "Runtime/Clock.h"

#include <QByteArray>
#include <QSslConfiguration>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>

class QNetworkAccessManager;

namespace quillop {

// One fetch of the update feed: the answer's body, or why there is none, in words for the user.
struct FeedAnswer {
    QByteArray body;
    std::optional<std::string> problem;
};

using FeedFetch = std::function<QCoro::Task<FeedAnswer>(std::string url)>;

// The feed over https only (a redirect to anything less is refused), verified with `tls`, read up to
// UpdateOffer::maximumBytes and given up after `limit` on `clock`. Only a 200 answer has a body.
QCoro::Task<FeedAnswer> fetchUpdateFeed(QNetworkAccessManager& manager, Clock& clock, std::string url,
                                        QSslConfiguration tls, Duration limit);

} // namespace quillop
