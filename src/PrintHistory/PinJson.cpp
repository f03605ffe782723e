/*
 * Converts a pin to its JSON object and back. Reading runs pinFrom inside decodeRecord, so the
 * first member that fails throws, ends the read and comes back as the error in the result, not as
 * a partly filled pin.
 */
#include "PrintHistory/PinJson.h"

#include "PrintHistory/JsonFields.h"

#include <QJsonArray>

namespace quillop {

namespace {

ScreenPoint anchorFrom(const QJsonValue& value) {
    // An array whose first two elements are x and y; further elements are ignored.
    if (!value.isArray()) json::fail(StoreDecodingError::Kind::typeMismatch, "anchor", "Expected an array.");
    const QJsonArray array = value.toArray();
    // Checked first because at past the end gives an undefined value, which number would report as
    // a type mismatch.
    if (array.size() < 2) json::fail(StoreDecodingError::Kind::valueNotFound, "anchor", "Unkeyed container is at end.");
    return ScreenPoint{json::number(array.at(0), "anchor"), json::number(array.at(1), "anchor")};
}

Pin pinFrom(const QJsonValue& value) {
    const QJsonObject object = json::object(value, "pin");
    Pin pin;
    pin.id = json::uuid(object, "id");
    pin.title = json::text(object, "title");
    pin.sender = json::optionalText(object, "sender");
    pin.date = json::date(object, "date");
    pin.rows = json::integer(object, "rows");
    pin.anchor = anchorFrom(json::required(object, "anchor"));
    pin.turns = json::optionalInteger(object, "turns").value_or(0);
    return pin;
}

} // namespace

QJsonObject toJson(const Pin& pin) {
    QJsonObject object;
    object["anchor"] = QJsonArray{pin.anchor.x, pin.anchor.y};
    object["date"] = json::dateValue(pin.date);
    object["id"] = json::uuidValue(pin.id);
    // The cast picks QJsonValue's 64-bit integer constructor even where std::int64_t is a
    // different type from qint64.
    object["rows"] = qint64(pin.rows);
    // Left out when there is none, which optionalText reads back as none.
    if (pin.sender) object["sender"] = json::textValue(*pin.sender);
    object["title"] = json::textValue(pin.title);
    object["turns"] = qint64(pin.turns);
    return object;
}

Decoded<Pin> decodePin(const QJsonValue& value) {
    return json::decodeRecord<Pin>([&] { return pinFrom(value); });
}

} // namespace quillop
