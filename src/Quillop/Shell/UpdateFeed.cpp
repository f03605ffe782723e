/*
 * Turns the feed's bytes into an offer, or into nothing at the first test that fails: size, JSON,
 * member types, then the version and the address themselves.
 */
#include "Quillop/Shell/UpdateFeed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace quillop {

bool isSecureWebAddress(const std::string& text) {
    // StrictMode rejects malformed text that QUrl's default mode would try to repair.
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    return url.isValid() && url.scheme() == "https" && !url.host().isEmpty();
}

std::optional<UpdateOffer> UpdateOffer::parse(const QByteArray& answer) {
    if (answer.size() > maximumBytes) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject feed = document.object();
    const QJsonValue version = feed.value("version");
    const QJsonValue page = feed.value("url");
    if (!version.isString() || !page.isString()) return std::nullopt;
    UpdateOffer offer{version.toString().toStdString(), page.toString().toStdString()};
    // parsedVersion() dereferences this same parse unchecked, so an offer with an unreadable
    // version must not leave here.
    if (!UpdateVersion::parse(offer.version) || !isSecureWebAddress(offer.page)) return std::nullopt;
    return offer;
}

} // namespace quillop
