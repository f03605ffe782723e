/*
 * Turns a tone into compact JSON text and back. Writing builds a nested object; reading checks
 * size, syntax and outer shape first, then pulls members out one at a time. Reader's typed reads
 * give a value or an error, and `take` unpacks them. The first failure ends the decoding, so the
 * caller gets a complete tone or one message.
 */
#include "PrintRendering/ToneJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace quillop {

namespace {

// A stored tone is a few hundred bytes; anything far larger is not one.
constexpr std::size_t maxJsonBytes = 1 << 20;

// Latin-1 is enough because the names passed in are ASCII literals.
QString key(const char* name) {
    return QString::fromLatin1(name);
}

// The object is held by reference and must outlive the reader. `where` goes in front of the key in
// messages, so a bad "columns" in the nested object is reported as "ascii.columns".
struct Reader {
    const QJsonObject& object;
    std::string where;

    ToneDecodingError missing(const char* name) const { return {"missing key \"" + where + name + "\""}; }
    ToneDecodingError wrongType(const char* name, const char* expected) const {
        return {"\"" + where + name + "\" is not " + expected};
    }
    // Present and not null.
    bool has(const char* name) const {
        // A null member counts as absent: a required key then gives the missing-key error, and an
        // optional one keeps its default.
        auto found = object.find(key(name));
        return found != object.end() && !found->isNull();
    }
    std::variant<std::string, ToneDecodingError> string(const char* name) const {
        if (!has(name)) return missing(name);
        const QJsonValue value = object.value(key(name));
        if (!value.isString()) return wrongType(name, "a string");
        return value.toString().toStdString();
    }
    std::variant<double, ToneDecodingError> number(const char* name) const {
        if (!has(name)) return missing(name);
        const QJsonValue value = object.value(key(name));
        if (!value.isDouble()) return wrongType(name, "a number");
        return value.toDouble();
    }
    std::variant<int, ToneDecodingError> integer(const char* name) const {
        auto n = number(name);
        if (auto* error = std::get_if<ToneDecodingError>(&n)) return *error;
        const double d = std::get<double>(n);
        // The range is tested before the cast, which is undefined for a double that int cannot
        // hold. 80.0 passes, 80.5 fails the truncation test and 3000000000 fails the upper bound.
        if (std::trunc(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
            return wrongType(name, "a whole number");
        return int(d);
    }
    std::variant<bool, ToneDecodingError> boolean(const char* name) const {
        if (!has(name)) return missing(name);
        const QJsonValue value = object.value(key(name));
        if (!value.isBool()) return wrongType(name, "a Boolean");
        return value.toBool();
    }
};

// Moves the value out of a read, or the error into `error`.
template <typename T>
bool take(std::variant<T, ToneDecodingError>&& read, T& out, std::optional<ToneDecodingError>& error) {
    // On failure `out` keeps its value and `error` is set, which is why callers may dereference
    // `error` straight after a false return.
    if (auto* e = std::get_if<ToneDecodingError>(&read)) {
        error = std::move(*e);
        return false;
    }
    out = std::move(std::get<T>(read));
    return true;
}

std::variant<AsciiArt, ToneDecodingError> readAscii(const QJsonObject& object) {
    Reader in{object, "ascii."};
    AsciiArt art;
    std::optional<ToneDecodingError> error;
    std::string style;
    if (!take(in.string("style"), style, error)) return *error;
    auto parsed = asciiStyleFromRaw(style);
    if (!parsed) return ToneDecodingError{"\"ascii.style\" is not an ASCII style: \"" + style + "\""};
    art.style = *parsed;
    // Absent or null leaves the default, but a present value of another type is still an error.
    if (in.has("characters")) {
        std::string characters;
        if (!take(in.string("characters"), characters, error)) return *error;
        art.characters = std::move(characters);
    }
    // Like "style", these two are required once there is an "ascii" object; defaults do not fill
    // in for them.
    if (!take(in.integer("columns"), art.columns, error)) return *error;
    if (!take(in.boolean("edges"), art.edges, error)) return *error;
    return art;
}

} // namespace

std::string toneToJson(const Tone& tone) {
    QJsonObject ascii{
        {"style", QString::fromUtf8(rawValue(tone.ascii.style).data(), qsizetype(rawValue(tone.ascii.style).size()))},
        {"columns", tone.ascii.columns},
        {"edges", tone.ascii.edges},
    };
    // The key is left out rather than written as null when no characters are set.
    if (tone.ascii.characters) ascii.insert("characters", QString::fromStdString(*tone.ascii.characters));
    const std::string_view method = rawValue(tone.method);
    const QJsonObject object{
        {"method", QString::fromUtf8(method.data(), qsizetype(method.size()))},
        {"brightness", tone.brightness},
        {"contrast", tone.contrast},
        {"ascii", ascii},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::variant<Tone, ToneDecodingError> toneFromJson(std::string_view json) {
    // Tested before the text is copied and parsed, so an oversized input costs neither. Exactly
    // 1048576 bytes still passes.
    if (json.size() > maxJsonBytes) return ToneDecodingError{"the stored tone is too large"};
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json.data(), qsizetype(json.size())), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return ToneDecodingError{"not valid JSON: " + parseError.errorString().toStdString()};
    // An array such as [1, 2] is valid JSON and gets past the parser, so the shape needs its own
    // check.
    if (!document.isObject()) return ToneDecodingError{"a stored tone is a JSON object"};
    const QJsonObject object = document.object();
    Reader in{object, ""};

    Tone tone;
    std::optional<ToneDecodingError> error;
    std::string method;
    if (!take(in.string("method"), method, error)) return *error;
    auto parsed = halftoneMethodFromRaw(method);
    if (!parsed) return ToneDecodingError{"\"method\" is not a halftone method: \"" + method + "\""};
    tone.method = *parsed;
    if (!take(in.number("brightness"), tone.brightness, error)) return *error;
    if (!take(in.number("contrast"), tone.contrast, error)) return *error;
    // Once present, the nested object must decode in full: one bad member rejects the whole tone
    // instead of falling back to the default options.
    if (in.has("ascii")) {
        const QJsonValue ascii = object.value(key("ascii"));
        if (!ascii.isObject()) return in.wrongType("ascii", "an object");
        if (!take(readAscii(ascii.toObject()), tone.ascii, error)) return *error;
    }
    return tone;
}

} // namespace quillop
