/*
 * Writes a word-art style as a JSON object and reads one back. Writing appends the members to a
 * string one at a time, with Qt doing the escaping. Reading parses the whole document first, then
 * takes the keys one by one, through string for the text and through raw for the seven named
 * choices. Either helper returns a value or an error, and the first error ends the decoding.
 */
#include "PrintRendering/WordArt/WordArtStyleJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace quillop {

namespace {

// A style is a line of text and seven short names; anything far larger is not one.
constexpr std::size_t maxJsonBytes = 1 << 20;

using Error = WordArtStyleDecodingError;

// A string as JSON text, escaped the way Qt writes it: a one-element array, its brackets removed.
std::string quoted(std::string_view text) {
    // For example a"b becomes ["a\"b"], and dropping the first and last byte leaves "a\"b" with
    // its quotes. This relies on the compact format, as the indented one puts line breaks and
    // spaces inside the brackets.
    const QJsonArray array{QString::fromUtf8(text.data(), qsizetype(text.size()))};
    const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return json.mid(1, json.size() - 2).toStdString();
}

// The object's opening brace must already be in out: a size of 1 means that no member has been
// written yet, so no comma is due.
void member(std::string& out, std::string_view key, std::string_view value) {
    if (out.size() > 1) out += ',';
    out += quoted(key);
    out += ':';
    out += quoted(value);
}

// A key holding null is present, so it gives typeMismatch and not keyNotFound.
std::variant<std::string, Error> string(const QJsonObject& object, const char* key) {
    const auto found = object.find(QString::fromLatin1(key));
    if (found == object.end()) return Error{Error::Kind::keyNotFound, key};
    if (!found->isString()) return Error{Error::Kind::typeMismatch, key};
    return found->toString().toStdString();
}

// A raw value read with the enumeration's parser.
template <typename Parse>
auto raw(const QJsonObject& object, const char* key, Parse parse)
    -> std::variant<typename decltype(parse(std::string_view()))::value_type, Error> {
    // A missing or mistyped key keeps the error string gave it; only a string the parser refuses
    // becomes dataCorrupted.
    auto text = string(object, key);
    if (auto* error = std::get_if<Error>(&text)) return *error;
    auto value = parse(std::get<std::string>(text));
    if (!value) return Error{Error::Kind::dataCorrupted, key};
    return *value;
}

} // namespace

std::string message(const WordArtStyleDecodingError& error) {
    switch (error.kind) {
    case Error::Kind::keyNotFound:
        return "The word-art style has no \"" + error.key + "\".";
    case Error::Kind::typeMismatch:
        return "The word-art style's \"" + error.key + "\" is not a string.";
    case Error::Kind::dataCorrupted:
        // This kind has two sentences, told apart below by whether a key is named.
        break;
    }
    if (error.key.empty()) return "The word-art style is not a JSON object.";
    return "The word-art style's \"" + error.key + "\" is not one of its choices.";
}

// The members are appended by hand because a QJsonObject sorts its keys, which would put
// "direction" first and "text" last.
std::string wordArtStyleToJson(const WordArtStyle& style) {
    std::string out = "{";
    member(out, "text", style.text);
    member(out, "font", rawValue(style.font));
    member(out, "shape", rawValue(style.shape));
    member(out, "size", rawValue(style.size));
    member(out, "fill", rawValue(style.fill));
    member(out, "effect", rawValue(style.effect));
    member(out, "direction", rawValue(style.direction));
    member(out, "dither", rawValue(style.dither));
    out += '}';
    return out;
}

std::variant<WordArtStyle, WordArtStyleDecodingError> wordArtStyleFromJson(std::string_view json) {
    // Checked before parsing, so oversized input costs no parse; exactly 1,048,576 bytes still
    // passes.
    if (json.size() > maxJsonBytes) return Error{Error::Kind::dataCorrupted, {}};
    QJsonParseError parseError{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json.data(), qsizetype(json.size())), &parseError);
    // A document such as [] parses without error, so being an object is a separate test.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return Error{Error::Kind::dataCorrupted, {}};
    const QJsonObject object = document.object();

    // Keys are checked in the order they are written, so with both "font" and "size" at fault the
    // error names "font". The text may be any string, even an empty one.
    auto text = string(object, "text");
    if (auto* error = std::get_if<Error>(&text)) return *error;
    auto font = raw(object, "font", fontNameFromRaw);
    if (auto* error = std::get_if<Error>(&font)) return *error;
    auto shape = raw(object, "shape", wordArtShapeFromRaw);
    if (auto* error = std::get_if<Error>(&shape)) return *error;
    auto size = raw(object, "size", wordArtSizeFromRaw);
    if (auto* error = std::get_if<Error>(&size)) return *error;
    auto fill = raw(object, "fill", wordArtFillFromRaw);
    if (auto* error = std::get_if<Error>(&fill)) return *error;
    auto effect = raw(object, "effect", wordArtEffectFromRaw);
    if (auto* error = std::get_if<Error>(&effect)) return *error;
    auto direction = raw(object, "direction", wordArtDirectionFromRaw);
    if (auto* error = std::get_if<Error>(&direction)) return *error;
    auto dither = raw(object, "dither", wordArtDitherFromRaw);
    if (auto* error = std::get_if<Error>(&dither)) return *error;

    // Every error has returned by now, so each variant holds its value and std::get cannot throw.
    return WordArtStyle{std::move(std::get<std::string>(text)),
                        std::get<0>(font),
                        std::get<0>(shape),
                        std::get<0>(size),
                        std::get<0>(fill),
                        std::get<0>(effect),
                        std::get<0>(direction),
                        std::get<0>(dither)};
}

} // namespace quillop
