#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillop {

// Why a coded (JSON) editor value did not decode: the kind of failure, the keys and indexes that lead to the
// value at fault, and a description.
struct DecodingError {
    enum class Kind { dataCorrupted, keyNotFound, typeMismatch, valueNotFound, unreadable };
    Kind kind = Kind::dataCorrupted;
    std::vector<std::string> codingPath;
    std::string description;

    bool operator==(const DecodingError&) const = default;
};

// The user text of a decoding error, with the path to the value at fault.
std::string message(const DecodingError& error);

template <typename T> using Decoded = std::variant<T, DecodingError>;

// Moves a decoded value into `out`, or its error into `error`; false on an error.
template <typename T> bool take(Decoded<T>&& decoded, T& out, std::optional<DecodingError>& error) {
    if (auto* e = std::get_if<DecodingError>(&decoded)) {
        error = std::move(*e);
        return false;
    }
    out = std::move(std::get<T>(decoded));
    return true;
}

// Where a value lies in a coded document: the keys and array indexes that lead to it.
using CodingPath = std::vector<std::string>;
CodingPath appended(const CodingPath& path, std::string key);

// The document of a JSON text of at most maxBytes; data corrupted when it is larger or not JSON.
Decoded<QJsonValue> parseJson(std::string_view text, std::size_t maxBytes);
std::string jsonText(const QJsonValue& value);

// Typed reads of one value; a type mismatch names the expected type, a null is a missing value.
Decoded<QJsonObject> objectValue(const QJsonValue& value, const CodingPath& path);
Decoded<QJsonArray> arrayValue(const QJsonValue& value, const CodingPath& path);
Decoded<std::string> stringValue(const QJsonValue& value, const CodingPath& path);
Decoded<bool> boolValue(const QJsonValue& value, const CodingPath& path);
Decoded<double> doubleValue(const QJsonValue& value, const CodingPath& path);
// A whole number that fits; 12.5 or 1e300 is data corrupted.
Decoded<std::int64_t> integerValue(const QJsonValue& value, const CodingPath& path);

// The members of one keyed record; every key is required unless read with `optional`.
class KeyedDecoder {
public:
    KeyedDecoder(QJsonObject object, CodingPath path) : object_(std::move(object)), path_(std::move(path)) {}

    const CodingPath& path() const { return path_; }
    bool contains(const char* key) const;
    // The member, or key not found.
    Decoded<QJsonValue> value(const char* key) const;
    CodingPath pathOf(const char* key) const { return appended(path_, key); }

    Decoded<std::string> string(const char* key) const;
    Decoded<bool> boolean(const char* key) const;
    Decoded<double> number(const char* key) const;
    Decoded<std::int64_t> integer(const char* key) const;
    Decoded<QJsonObject> object(const char* key) const;
    Decoded<QJsonArray> array(const char* key) const;

private:
    QJsonObject object_;
    CodingPath path_;
};

DecodingError dataCorrupted(const CodingPath& path, std::string description);

// An enumeration coded as its raw text: a text that names no case is data corrupted.
template <typename T, typename FromRaw>
Decoded<T> decodeRawValue(const QJsonValue& value, const CodingPath& path, const char* type, FromRaw fromRaw) {
    Decoded<std::string> text = stringValue(value, path);
    if (auto* error = std::get_if<DecodingError>(&text)) return *error;
    const std::string& raw = std::get<std::string>(text);
    if (auto parsed = fromRaw(raw)) return *parsed;
    return dataCorrupted(path, std::string("Cannot initialize ") + type + " from invalid text value " + raw);
}

QString qText(std::string_view text);

} // namespace quillop
