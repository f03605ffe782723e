/*
 * Reads typed members out of JSON objects and turns texts, dates and identifiers back into JSON
 * values. A required reader first fetches its member through required and then checks its form; an
 * optional one looks the key up itself and treats absent and null alike. Dates and UUIDs are read
 * as text first and parsed after. The readers report a bad member by throwing through fail, so no
 * half-read value comes back.
 */
#include "PrintHistory/JsonFields.h"

#include "PrintHistory/StoreDates.h"
#include "PrinterProtocol/UUIDText.h"

namespace quillop::json {

using Kind = StoreDecodingError::Kind;

void fail(Kind kind, const char* key, std::string description) {
    throw StoreDecodingError{kind, key, std::move(description)};
}

QJsonObject object(const QJsonValue& value, const char* key) {
    if (!value.isObject()) fail(Kind::typeMismatch, key, "Expected an object.");
    return value.toObject();
}

// An absent key yields an undefined value, not a null one, so the two are told apart here and
// reported under different kinds.
QJsonValue required(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) fail(Kind::keyNotFound, key, "No value associated with the key.");
    if (value.isNull()) fail(Kind::valueNotFound, key, "Expected a value but found null instead.");
    return value;
}

namespace {

std::string textOf(const QJsonValue& value, const char* key) {
    if (!value.isString()) fail(Kind::typeMismatch, key, "Expected a string.");
    return value.toString().toStdString();
}

std::int64_t integerOf(const QJsonValue& value, const char* key) {
    if (!value.isDouble()) fail(Kind::typeMismatch, key, "Expected a number.");
    // toInteger answers its default for fractions and for numbers outside 64 bits; two defaults tell.
    const qint64 low = value.toInteger(0), high = value.toInteger(1);
    // For 2.5 the two calls give 0 and 1, which differ, so it fails; for 7 both give 7. A stored 0
    // or 1 passes too, since neither call then falls back to its default.
    if (low != high) fail(Kind::dataCorrupted, key, "The number is not a 64-bit integer.");
    return low;
}

bool isPresent(const QJsonValue& value) {
    return !value.isUndefined() && !value.isNull();
}

} // namespace

std::string text(const QJsonObject& object, const char* key) {
    return textOf(required(object, key), key);
}

std::int64_t integer(const QJsonObject& object, const char* key) {
    return integerOf(required(object, key), key);
}

Date date(const QJsonObject& object, const char* key) {
    auto parsed = dateFromIsoText(text(object, key));
    if (!parsed) fail(Kind::dataCorrupted, key, "Expected date string to be ISO8601-formatted.");
    return *parsed;
}

QUuid uuid(const QJsonObject& object, const char* key) {
    auto parsed = uuidFromText(text(object, key));
    // A missing or non-string member has already failed inside text, so dataCorrupted here means a
    // string that did not parse.
    if (!parsed) fail(Kind::dataCorrupted, key, "Attempted to decode UUID from invalid UUID string.");
    return *parsed;
}

std::optional<std::string> optionalText(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!isPresent(value)) return std::nullopt;
    return textOf(value, key);
}

std::optional<std::int64_t> optionalInteger(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!isPresent(value)) return std::nullopt;
    return integerOf(value, key);
}

double number(const QJsonValue& value, const char* key) {
    if (!value.isDouble()) fail(Kind::typeMismatch, key, "Expected a number.");
    return value.toDouble();
}

QJsonValue textValue(const std::string& text) {
    return QJsonValue(QString::fromStdString(text));
}

QJsonValue dateValue(Date date) {
    return textValue(isoDateText(date));
}

QJsonValue uuidValue(const QUuid& id) {
    return textValue(uuidText(id));
}

} // namespace quillop::json
