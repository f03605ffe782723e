/*
 * Turns the JSON of a strikes file into glyph maps by typeface. `loadStrikes` reads a bounded
 * number of bytes and hands them to `strikesFromJson`, which decodes each glyph with
 * `decodeCapturedGlyph`. The first error ends the work and is returned in place of a result, with
 * the path to the faulty value where there is one.
 */
#include "Paint/StrikesFile.h"

#include <QFile>

namespace quillop {

namespace {

// The bundled file is some tens of kilobytes; a strikes file of a full repertoire stays far below this.
constexpr std::int64_t maxStrikesBytes = 16 * 1024 * 1024;

} // namespace

Decoded<CapturedGlyph> decodeCapturedGlyph(const QJsonValue& value, const CodingPath& path) {
    Decoded<QJsonObject> object = objectValue(value, path);
    if (auto* error = std::get_if<DecodingError>(&object)) return *error;
    KeyedDecoder in(std::get<QJsonObject>(object), path);
    CapturedGlyph glyph;
    std::optional<DecodingError> error;
    QJsonArray rows;
    // The `||` chain stops at the first field that fails, so `error` is set whenever the branch is
    // entered and may be dereferenced.
    if (!take(in.integer("advance"), glyph.advance, error) || !take(in.integer("x"), glyph.x, error) ||
        !take(in.integer("y"), glyph.y, error) || !take(in.array("rows"), rows, error))
        return *error;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        std::string row;
        // The row's index goes into the path, so a bad third row is reported under "rows", "2".
        // The characters within a row aren't checked here.
        if (!take(stringValue(rows[i], appended(in.pathOf("rows"), std::to_string(i))), row, error)) return *error;
        glyph.rows.push_back(std::move(row));
    }
    return glyph;
}

Decoded<std::map<FontName, CapturedGlyphs>> strikesFromJson(std::string_view json) {
    Decoded<QJsonValue> document = parseJson(json, std::size_t(maxStrikesBytes));
    if (auto* error = std::get_if<DecodingError>(&document)) return *error;
    Decoded<QJsonObject> file = objectValue(std::get<QJsonValue>(document), {});
    if (auto* error = std::get_if<DecodingError>(&file)) return *error;
    KeyedDecoder in(std::get<QJsonObject>(file), {});
    std::optional<DecodingError> error;
    QJsonObject strikes;
    if (!take(in.object("strikes"), strikes, error)) return *error;

    // The whole shape is checked, other typefaces included, before the two that are used are taken.
    std::map<std::string, CapturedGlyphs> byTypeface;
    for (auto face = strikes.begin(); face != strikes.end(); ++face) {
        const CodingPath facePath{"strikes", face.key().toStdString()};
        QJsonObject glyphs;
        if (!take(objectValue(face.value(), facePath), glyphs, error)) return *error;
        // `[]` creates the entry even when the typeface has no glyphs, so an empty object counts
        // as present in the check for missing typefaces below.
        CapturedGlyphs& decoded = byTypeface[face.key().toStdString()];
        for (auto glyph = glyphs.begin(); glyph != glyphs.end(); ++glyph) {
            CapturedGlyph one;
            if (!take(decodeCapturedGlyph(glyph.value(), appended(facePath, glyph.key().toStdString())), one, error))
                return *error;
            decoded.emplace(glyph.key().toStdString(), std::move(one));
        }
    }
    std::map<FontName, CapturedGlyphs> out;
    for (FontName font : capturedFonts()) {
        auto found = byTypeface.find(std::string(rawValue(font)));
        if (found == byTypeface.end())
            return dataCorrupted({}, "No " + std::string(rawValue(font)) + " in the strikes");
        // Moving is fine because `byTypeface` is local and isn't read again for this typeface.
        out.emplace(font, std::move(found->second));
    }
    return out;
}

Decoded<std::map<FontName, CapturedGlyphs>> loadStrikes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return DecodingError{DecodingError::Kind::unreadable, {}, file.errorString().toStdString()};
    if (file.size() > maxStrikesBytes) return dataCorrupted({}, "The strikes file is too large.");
    // Asks for one byte more than the limit, so that a file which yields more than `size()`
    // reported, for example because it has grown since, is noticed and not silently cut short.
    // Exactly 16 MiB is still accepted.
    const QByteArray bytes = file.read(maxStrikesBytes + 1);
    if (bytes.size() > maxStrikesBytes) return dataCorrupted({}, "The strikes file is too large.");
    return strikesFromJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace quillop
