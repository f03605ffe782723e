/*
 * Reads JSON into typed values and reports failures as values instead of throwing. Text is parsed
 * into a document, the typed readers check and convert single values, and the keyed decoder finds
 * a record's members and passes them to those readers. The coding path grows by one key at each
 * step down, so an error can name the place of the value at fault.
 */
#include "Paint/Coding.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace quillop {

namespace {

DecodingError mismatch(const CodingPath& path, const char* expected) {
    return {DecodingError::Kind::typeMismatch, path, std::string("Expected to decode ") + expected + "."};
}

// Null reads as a missing value, whatever was expected.
template <typename T, typename Check, typename Get>
Decoded<T> typed(const QJsonValue& value, const CodingPath& path, const char* expected, Check check, Get get) {
    // Tested before the type check, so a null is reported as a missing value and not as a wrong
    // type.
    if (value.isNull() || value.isUndefined())
        return DecodingError{DecodingError::Kind::valueNotFound, path,
                             std::string("Expected ") + expected + " but found null instead."};
    // Qt's getters return a default, such as 0 or an empty text, for a value of another type, so
    // the check must come before the get.
    if (!check(value)) return mismatch(path, expected);
    return T(get(value));
}

} // namespace

std::string message(const DecodingError& error) {
    std::string where;
    // Keys and indexes are joined with dots: the path layers, 2, x gives the prefix at
    // "layers.2.x": and an empty path gives no prefix.
    for (const std::string& key : error.codingPath) where += (where.empty() ? "" : ".") + key;
    const std::string prefix = where.empty() ? "" : "at \"" + where + "\": ";
    switch (error.kind) {
    case DecodingError::Kind::keyNotFound:
        return prefix + "a required key is missing (" + error.description + ")";
    case DecodingError::Kind::typeMismatch:
        return prefix + "a value has the wrong type (" + error.description + ")";
    case DecodingError::Kind::valueNotFound:
        return prefix + "a value is missing (" + error.description + ")";
    case DecodingError::Kind::unreadable:
        return prefix + "the file cannot be read (" + error.description + ")";
    default:
        return prefix + "the data is corrupted (" + error.description + ")";
    }
}

CodingPath appended(const CodingPath& path, std::string key) {
    // Works on a copy, so the caller can extend the same parent path again for the next member.
    CodingPath out = path;
    out.push_back(std::move(key));
    return out;
}

DecodingError dataCorrupted(const CodingPath& path, std::string description) {
    return {DecodingError::Kind::dataCorrupted, path, std::move(description)};
}

QString qText(std::string_view text) {
    // The length is passed on because a string view need not end in a zero byte.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

Decoded<QJsonValue> parseJson(std::string_view text, std::size_t maxBytes) {
    // The size is checked before parsing, so a text over the limit costs neither the copy nor the
    // parse. A text of exactly maxBytes is accepted.
    if (text.size() > maxBytes) return dataCorrupted({}, "The given data is too large.");
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(text.data(), qsizetype(text.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return dataCorrupted({}, "The given data was not valid JSON: " + parseError.errorString().toStdString());
    if (document.isObject()) return QJsonValue(document.object());
    if (document.isArray()) return QJsonValue(document.array());
    return dataCorrupted({}, "The given data was not valid JSON.");
}

std::string jsonText(const QJsonValue& value) {
    // A bare value (a string) is written as the single element of an array, then unwrapped.
    if (value.isObject()) return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
    if (value.isArray()) return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
    // Compact output has no spaces or line break around the brackets, so dropping the first and
    // last characters leaves just the element: ["a"] becomes "a" with its quotes and escapes
    // intact.
    const std::string wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
    return wrapped.substr(1, wrapped.size() - 2);
}

Decoded<QJsonObject> objectValue(const QJsonValue& value, const CodingPath& path) {
    return typed<QJsonObject>(
        value, path, "a keyed record", [](const QJsonValue& v) { return v.isObject(); },
        [](const QJsonValue& v) { return v.toObject(); });
}

Decoded<QJsonArray> arrayValue(const QJsonValue& value, const CodingPath& path) {
    return typed<QJsonArray>(
        value, path, "an array", [](const QJsonValue& v) { return v.isArray(); },
        [](const QJsonValue& v) { return v.toArray(); });
}

Decoded<std::string> stringValue(const QJsonValue& value, const CodingPath& path) {
    return typed<std::string>(
        value, path, "a text", [](const QJsonValue& v) { return v.isString(); },
        [](const QJsonValue& v) { return v.toString().toStdString(); });
}

Decoded<bool> boolValue(const QJsonValue& value, const CodingPath& path) {
    return typed<bool>(
        value, path, "a Bool", [](const QJsonValue& v) { return v.isBool(); },
        [](const QJsonValue& v) { return v.toBool(); });
}

Decoded<double> doubleValue(const QJsonValue& value, const CodingPath& path) {
    return typed<double>(
        value, path, "a number", [](const QJsonValue& v) { return v.isDouble(); },
        [](const QJsonValue& v) { return v.toDouble(); });
}

Decoded<std::int64_t> integerValue(const QJsonValue& value, const CodingPath& path) {
    // Reading through doubleValue gives a null or a value of another type the same errors as for
    // any number; only the whole-number and range tests are added here.
    Decoded<double> number = doubleValue(value, path);
    if (auto* error = std::get_if<DecodingError>(&number)) return *error;
    const double d = std::get<double>(number);
    // Beyond 2^53 a JSON number no longer names one integer.
    constexpr double limit = 9007199254740992.0;
    // 12.5 truncates to 12 and is refused, while 3.0 passes as 3. The range test must precede the
    // conversion below, because converting a double that std::int64_t cannot hold is undefined
    // behaviour. The limits themselves are accepted.
    if (std::trunc(d) != d || d < -limit || d > limit)
        return dataCorrupted(path, "Parsed JSON number does not fit in an integer.");
    return std::int64_t(d);
}

bool KeyedDecoder::contains(const char* key) const {
    // True also for a key whose value is null; reading such a member with a typed reader still
    // fails with a missing value.
    return object_.contains(QLatin1String(key));
}

Decoded<QJsonValue> KeyedDecoder::value(const char* key) const {
    auto found = object_.find(QLatin1String(key));
    // Only an absent key ends here. A key that is present with null is returned as a null value,
    // and the typed readers turn that into valueNotFound.
    if (found == object_.end())
        return DecodingError{DecodingError::Kind::keyNotFound, path_,
                             std::string("No value associated with key \"") + key + "\"."};
    return QJsonValue(*found);
}

namespace {

// Joins the lookup and the typed read for the methods below. A failed lookup carries the record's
// own path, with the key named in the description; a failed read carries the path extended by the
// key, so it points at the member itself.
template <typename T, typename Read> Decoded<T> member(const KeyedDecoder& in, const char* key, Read read) {
    Decoded<QJsonValue> value = in.value(key);
    if (auto* error = std::get_if<DecodingError>(&value)) return *error;
    return read(std::get<QJsonValue>(value), in.pathOf(key));
}

} // namespace

Decoded<std::string> KeyedDecoder::string(const char* key) const {
    return member<std::string>(*this, key, stringValue);
}

Decoded<bool> KeyedDecoder::boolean(const char* key) const {
    return member<bool>(*this, key, boolValue);
}

Decoded<double> KeyedDecoder::number(const char* key) const {
    return member<double>(*this, key, doubleValue);
}

// Can fail in four ways: keyNotFound from the lookup, valueNotFound for a null, typeMismatch for a
// value that is not a number, and dataCorrupted for a fraction or a number out of range.
Decoded<std::int64_t> KeyedDecoder::integer(const char* key) const {
    return member<std::int64_t>(*this, key, integerValue);
}

Decoded<QJsonObject> KeyedDecoder::object(const char* key) const {
    return member<QJsonObject>(*this, key, objectValue);
}

Decoded<QJsonArray> KeyedDecoder::array(const char* key) const {
    return member<QJsonArray>(*this, key, arrayValue);
}

} // namespace quillop
