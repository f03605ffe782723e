#pragma once

#include "PrintHistory/StoreDecodingError.h"
#include "Runtime/Time.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <string>

// Reading the members of the stores' JSON records. Each reader throws a StoreDecodingError for a member that
// is missing or not of its form; `decodeRecord` turns that into a result at the edge of one record.
namespace quillop::json {

// The value as an object, or a type mismatch about `key`.
QJsonObject object(const QJsonValue& value, const char* key);

// Required members: absent or null fails.
QJsonValue required(const QJsonObject& object, const char* key);
std::string text(const QJsonObject& object, const char* key);
std::int64_t integer(const QJsonObject& object, const char* key);
Date date(const QJsonObject& object, const char* key);
QUuid uuid(const QJsonObject& object, const char* key);

// Optional members: absent or null gives none; present, they must have the form.
std::optional<std::string> optionalText(const QJsonObject& object, const char* key);
std::optional<std::int64_t> optionalInteger(const QJsonObject& object, const char* key);

// A number read as a JSON number (integers and fractions alike).
double number(const QJsonValue& value, const char* key);

[[noreturn]] void fail(StoreDecodingError::Kind kind, const char* key, std::string description);

// Runs one record's decoder, catching the reader's failure.
template <typename T, typename Decoder> Decoded<T> decodeRecord(Decoder&& decoder) {
    try {
        return decoder();
    } catch (const StoreDecodingError& error) {
        return error;
    }
}

// Writing: texts and dates in the stores' forms.
QJsonValue textValue(const std::string& text);
QJsonValue dateValue(Date date);
QJsonValue uuidValue(const QUuid& id);

} // namespace quillop::json
