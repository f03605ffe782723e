/*
 * Converts text styles to JSON and back. Encoding nests the font, face and alignment values inside
 * the style's object, and decoding follows the same nesting, passing a path down so that an error
 * can tell where it arose. A decoder returns either a whole value or an error, never a partly
 * filled style.
 */
#include "Paint/TextStyleCoding.h"

namespace quillop {

namespace {

// A stored style is well under a kilobyte.
constexpr std::size_t maxStyleBytes = 64 * 1024;

} // namespace

QJsonValue encoded(FontName font) {
    return qText(rawValue(font));
}

QJsonValue encoded(TextAlign align) {
    return qText(rawValue(align));
}

QJsonObject encoded(const Face& face) {
    return {{"bold", face.bold},
            {"italic", face.italic},
            {"underline", face.underline},
            {"outline", face.outline},
            {"shadow", face.shadow}};
}

QJsonObject encoded(const TextStyle& style) {
    return {{"font", encoded(style.font)},
            {"size", qint64(style.size)},
            {"face", encoded(style.face)},
            {"align", encoded(style.align)}};
}

Decoded<FontName> decodeFontName(const QJsonValue& value, const CodingPath& path) {
    return decodeRawValue<FontName>(value, path, "FontName", fontNameFromRaw);
}

Decoded<TextAlign> decodeTextAlign(const QJsonValue& value, const CodingPath& path) {
    // Takes its names from textAlignFromRaw, the inverse of the rawValue that encoded uses, so
    // what is written can be read back.
    return decodeRawValue<TextAlign>(value, path, "TextAlign", textAlignFromRaw);
}

Decoded<Face> decodeFace(const QJsonValue& value, const CodingPath& path) {
    Decoded<QJsonObject> object = objectValue(value, path);
    if (auto* error = std::get_if<DecodingError>(&object)) return *error;
    KeyedDecoder in(std::get<QJsonObject>(object), path);
    Face face;
    std::optional<DecodingError> error;
    // The chain stops at the first member that fails, and that member's error is returned. The
    // defaults in `face` do not stand in for missing keys.
    if (!take(in.boolean("bold"), face.bold, error) || !take(in.boolean("italic"), face.italic, error) ||
        !take(in.boolean("underline"), face.underline, error) || !take(in.boolean("outline"), face.outline, error) ||
        !take(in.boolean("shadow"), face.shadow, error))
        return *error;
    return face;
}

Decoded<TextStyle> decodeTextStyle(const QJsonValue& value, const CodingPath& path) {
    Decoded<QJsonObject> object = objectValue(value, path);
    if (auto* error = std::get_if<DecodingError>(&object)) return *error;
    KeyedDecoder in(std::get<QJsonObject>(object), path);
    // The size has no range check here; the renderer brings it into its own range when drawing.
    TextStyle style;
    std::optional<DecodingError> error;
    QJsonValue font, face, align;
    // Each nested member takes two steps: fetch the raw value, then decode it. The || operator
    // guarantees that order, which matters because the second step reads the variable the first
    // one filled.
    if (!take(in.value("font"), font, error) || !take(decodeFontName(font, in.pathOf("font")), style.font, error) ||
        !take(in.integer("size"), style.size, error) || !take(in.value("face"), face, error) ||
        !take(decodeFace(face, in.pathOf("face")), style.face, error) || !take(in.value("align"), align, error) ||
        !take(decodeTextAlign(align, in.pathOf("align")), style.align, error))
        return *error;
    return style;
}

std::string textStyleJson(const TextStyle& style) {
    return jsonText(encoded(style));
}

Decoded<TextStyle> textStyleFromJson(std::string_view json) {
    // The limit of 65536 bytes goes to the parser, ahead of any decoding of the style.
    Decoded<QJsonValue> document = parseJson(json, maxStyleBytes);
    if (auto* error = std::get_if<DecodingError>(&document)) return *error;
    return decodeTextStyle(std::get<QJsonValue>(document));
}

} // namespace quillop
