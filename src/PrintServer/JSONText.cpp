#include "PrintServer/JSONText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace quillop {

namespace {

// Qt writes a non-finite number as null, where it should refuse to encode it.
bool encodable(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Undefined:
        return false;
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Array:
        for (const QJsonValue& item : value.toArray())
            if (!encodable(item)) return false;
        return true;
    case QJsonValue::Object:
        for (const QJsonValue& item : value.toObject())
            if (!encodable(item)) return false;
        return true;
    default:
        return true;
    }
}

} // namespace

std::optional<std::string> compactJSON(const QJsonValue& value) {
    if (!encodable(value)) return std::nullopt;
    // QJsonObject keeps its keys sorted and Qt never escapes "/". A document holds only arrays and objects, so
    // a bare value is written inside an array and unwrapped.
    QByteArray text;
    if (value.isObject()) {
        text = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    } else if (value.isArray()) {
        text = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    } else {
        text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        text = text.mid(1, text.size() - 2);
    }
    return text.toStdString();
}

} // namespace quillop
