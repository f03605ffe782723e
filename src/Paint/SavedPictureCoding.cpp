/*
 * Turns a SavedPicture into JSON and back. Writing goes through the encoded overloads, from the
 * whole record down to texts, stickers and byte lists. Reading mirrors them with a decode function
 * for each kind of object, which opens its value with keyed and passes the CodingPath down. The
 * first failure stops the work and travels up as a DecodingError. Values are checked for form, not
 * for sense, so a scale of 7 decodes. Both directions name the same keys and must be changed
 * together.
 */
#include "Paint/SavedPictureCoding.h"

#include "Paint/TextStyleCoding.h"

#include <functional>

namespace quillop {

namespace {

// Two pictures of 384 × 8000 dots in Base64 take about a megabyte; the rest of a record is small.
constexpr std::size_t maxSavedPictureBytes = 8 * 1024 * 1024;

using Path = CodingPath;

// Decodes the elements in order and gives up at the first that fails, so the caller gets a full
// list or one error and no partial result. An empty array gives an empty vector.
template <typename T>
Decoded<std::vector<T>> decodeArray(const QJsonValue& value, const Path& path,
                                    const std::function<Decoded<T>(const QJsonValue&, const Path&)>& element) {
    Decoded<QJsonArray> array = arrayValue(value, path);
    if (auto* error = std::get_if<DecodingError>(&array)) return *error;
    // Refers into array, which must stay alive through the loop.
    const QJsonArray& items = std::get<QJsonArray>(array);
    std::vector<T> out;
    out.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Each element gets a path of its own, so a fault in the third one is reported under
        // "Index 2".
        Decoded<T> item = element(items[i], appended(path, "Index " + std::to_string(i)));
        if (auto* error = std::get_if<DecodingError>(&item)) return *error;
        out.push_back(std::move(std::get<T>(item)));
    }
    return out;
}

Decoded<std::uint8_t> decodeByte(const QJsonValue& value, const Path& path) {
    Decoded<std::int64_t> number = integerValue(value, path);
    if (auto* error = std::get_if<DecodingError>(&number)) return *error;
    const std::int64_t n = std::get<std::int64_t>(number);
    // Tested at full width before the cast, which would otherwise wrap 256 to 0 and −1 to 255.
    if (n < 0 || n > 255) return dataCorrupted(path, "Number " + std::to_string(n) + " does not fit in UInt8.");
    return std::uint8_t(n);
}

// Any number of bytes is accepted here, while the constructor of Pattern that takes a span demands
// exactly 8.
Decoded<std::vector<std::uint8_t>> decodeBytes(const QJsonValue& value, const Path& path) {
    return decodeArray<std::uint8_t>(value, path, decodeByte);
}

Decoded<std::string> decodeString(const QJsonValue& value, const Path& path) {
    return stringValue(value, path);
}

// A member that may be absent; null counts as absent.
template <typename T>
bool takeOptional(const KeyedDecoder& in, const char* key, std::optional<T>& out, std::optional<DecodingError>& error,
                  const std::function<Decoded<T>(const QJsonValue&, const Path&)>& decode) {
    // Returns true with out untouched and no error set, so a chain of members goes on. A caller's
    // empty optional therefore stays empty.
    if (!in.contains(key)) return true;
    // std::get throws if value gives an error, so the contains test above has to come first.
    QJsonValue value = std::get<QJsonValue>(in.value(key));
    if (value.isNull()) return true;
    // Decoded into a local first: out is set only on success, and T must be default constructible.
    T decoded;
    if (!take(decode(value, in.pathOf(key)), decoded, error)) return false;
    out = std::move(decoded);
    return true;
}

// For a member that must be there and has a decoder of its own. The decoder runs only if the key
// was found, since && stops at the first failure, and it gets the member's path so that errors
// inside it can be placed.
template <typename T>
bool takeMember(const KeyedDecoder& in, const char* key, T& out, std::optional<DecodingError>& error,
                const std::function<Decoded<T>(const QJsonValue&, const Path&)>& decode) {
    QJsonValue value;
    return take(in.value(key), value, error) && take(decode(value, in.pathOf(key)), out, error);
}

// The first step of the object decoders: a value that is not an object ends here, before any
// member is looked up.
Decoded<KeyedDecoder> keyed(const QJsonValue& value, const Path& path) {
    Decoded<QJsonObject> object = objectValue(value, path);
    if (auto* error = std::get_if<DecodingError>(&object)) return *error;
    return KeyedDecoder(std::get<QJsonObject>(object), path);
}

// Writes the bytes as plain numbers, the form decodeByte reads back: 0xFF becomes 255.
QJsonArray bytesArray(const std::vector<std::uint8_t>& bytes) {
    QJsonArray out;
    for (std::uint8_t b : bytes) out.append(int(b));
    return out;
}

// The position and the words are nested objects, matching decodeAt and decodeWords.
QJsonObject encoded(const SavedPicture::FloatingText& text) {
    QJsonArray lines;
    for (const std::string& line : text.words.lines) lines.append(qText(line));
    QJsonObject out{
        {"at", QJsonObject{{"x", qint64(text.at.x)}, {"y", qint64(text.at.y)}}},
        {"turn", qint64(text.turn)},
        {"words", QJsonObject{{"lines", lines}, {"style", encoded(text.words.style)}, {"grid", text.words.grid}}}};
    // Written whenever the optional holds a value, false included. Only an empty optional leaves
    // the key out, and takeOptional reads that back as empty.
    if (text.clear) out.insert("clear", *text.clear);
    return out;
}

// The kind goes out as its raw string, and the edges of the rectangle as four separate numbers
// rather than a size.
QJsonObject encoded(const SavedPicture::FloatingSticker& sticker) {
    const SavedPicture::Box& r = sticker.rect;
    QJsonObject out{{"kind", qText(sticker.kind)},
                    {"rect", QJsonObject{{"left", qint64(r.left)},
                                         {"top", qint64(r.top)},
                                         {"right", qint64(r.right)},
                                         {"bottom", qint64(r.bottom)}}},
                    {"turn", qint64(sticker.turn)},
                    {"words", qText(sticker.words)}};
    // Left out when there is no fill; an empty list of bytes would still be written, and reads
    // back as a fill with no bytes.
    if (sticker.fill) out.insert("fill", bytesArray(*sticker.fill));
    return out;
}

// The overloads for texts and stickers must stay above this template. They live in the unnamed
// namespace, which argument-dependent lookup does not search, so declared later they would not be
// found.
template <typename T> QJsonArray encodedArray(const std::vector<T>& items) {
    QJsonArray out;
    for (const T& item : items) out.append(encoded(item));
    return out;
}

Decoded<SavedPicture::At> decodeAt(const QJsonValue& value, const Path& path) {
    Decoded<KeyedDecoder> object = keyed(value, path);
    if (auto* error = std::get_if<DecodingError>(&object)) return *error;
    const KeyedDecoder& in = std::get<KeyedDecoder>(object);
    SavedPicture::At at;
    std::optional<DecodingError> error;
    // The || chain stops at the first member that fails. This relies on take filling error
    // whenever it returns false; otherwise an empty optional would be dereferenced. The other
    // object decoders depend on the same rule.
    if (!take(in.integer("x"), at.x, error) || !take(in.integer("y"), at.y, error)) return *error;
    return at;
}

// The four edges are needed, but their order is not compared: a box with left 10 and right 5
// decodes as it stands, and whoever uses it must deal with that.
Decoded<SavedPicture::Box> decodeBox(const QJsonValue& value, const Path& path) {
    Decoded<KeyedDecoder> object = keyed(value, path);
    if (auto* error = std::get_if<DecodingError>(&object)) return *error;
    const KeyedDecoder& in = std::get<KeyedDecoder>(object);
    SavedPicture::Box box;
    std::optional<DecodingError> error;
    if (!take(in.integer("left"), box.left, error) || !take(in.integer("top"), box.top, error) ||
        !take(in.integer("right"), box.right, error) || !take(in.integer("bottom"), box.bottom, error))
        return *error;
    return box;
}

Decoded<SavedPicture::Words> decodeWords(const QJsonValue& value, const Path& path) {
    Decoded<KeyedDecoder> object = keyed(value, path);
    if (auto* error = std::get_if<DecodingError>(&object)) return *error;
    const KeyedDecoder& in = std::get<KeyedDecoder>(object);
    SavedPicture::Words words;
    std::optional<DecodingError> error;
    // The lambda supplies decodeArray with its element decoder, which the signature takeMember
    // expects has no place for. An empty list of lines is accepted.
    if (!takeMember<std::vector<std::string>>(
            in, "lines", words.lines, error,
            [](const QJsonValue& v, const Path& p) { return decodeArray<std::string>(v, p, decodeString); }) ||
        !takeMember<TextStyle>(in, "style", words.style, error,
                               [](const QJsonValue& v, const Path& p) { return decodeTextStyle(v, p); }) ||
        !take(in.boolean("grid"), words.grid, error))
        return *error;
    return words;
}

Decoded<SavedPicture::FloatingText> decodeFloatingText(const QJsonValue& value, const Path& path) {
    Decoded<KeyedDecoder> object = keyed(value, path);
    if (auto* error = std::get_if<DecodingError>(&object)) return *error;
    const KeyedDecoder& in = std::get<KeyedDecoder>(object);
    SavedPicture::FloatingText text;
    std::optional<DecodingError> error;
    // Only "clear" may be missing. The turn is kept as any integer, not reduced to 0 to 3.
    if (!takeMember<SavedPicture::At>(in, "at", text.at, error, decodeAt) ||
        !take(in.integer("turn"), text.turn, error) ||
        !takeMember<SavedPicture::Words>(in, "words", text.words, error, decodeWords) ||
        !takeOptional<bool>(in, "clear", text.clear, error, boolValue))
        return *error;
    return text;
}

Decoded<SavedPicture::FloatingSticker> decodeFloatingSticker(const QJsonValue& value, const Path& path) {
    Decoded<KeyedDecoder> object = keyed(value, path);
    if (auto* error = std::get_if<DecodingError>(&object)) return *error;
    const KeyedDecoder& in = std::get<KeyedDecoder>(object);
    SavedPicture::FloatingSticker sticker;
    std::optional<DecodingError> error;
    // The kind is not compared with a list of known ones, so an unfamiliar sticker does not make
    // the whole record fail. Only "fill" may be missing.
    if (!take(in.string("kind"), sticker.kind, error) ||
        !takeMember<SavedPicture::Box>(in, "rect", sticker.rect, error, decodeBox) ||
        !take(in.integer("turn"), sticker.turn, error) ||
        !takeOptional<std::vector<std::uint8_t>>(in, "fill", sticker.fill, error, decodeBytes) ||
        !take(in.string("words"), sticker.words, error))
        return *error;
    return sticker;
}

// Shared by "texts" and "savedTexts", so the current and the revert state have the same form;
// decodeStickers does this for the stickers.
Decoded<std::vector<SavedPicture::FloatingText>> decodeTexts(const QJsonValue& value, const Path& path) {
    return decodeArray<SavedPicture::FloatingText>(value, path, decodeFloatingText);
}

Decoded<std::vector<SavedPicture::FloatingSticker>> decodeStickers(const QJsonValue& value, const Path& path) {
    return decodeArray<SavedPicture::FloatingSticker>(value, path, decodeFloatingSticker);
}

} // namespace

QJsonObject encoded(const SavedPicture& picture) {
    QJsonArray patterns;
    // Each pattern becomes an inner array, so the member is a list of lists of numbers.
    for (const auto& rows : picture.patterns) patterns.append(bytesArray(rows));
    QJsonObject out{{"name", qText(picture.name)},
                    {"scale", qint64(picture.scale)},
                    {"height", qint64(picture.height)},
                    {"bits", qText(picture.bits)},
                    {"dirty", picture.dirty},
                    {"patterns", patterns},
                    {"brush", qint64(picture.brush)},
                    {"patIndex", qint64(picture.patIndex)},
                    {"lineSize", qint64(picture.lineSize)},
                    {"border", picture.border},
                    {"textStyle", encoded(picture.textStyle)}};
    // The optional members are added only when set. An empty list and no list stay distinct: an
    // empty vector is written as [] and reads back as an empty vector, while an unset one leaves
    // no key and reads back unset.
    if (picture.saved) out.insert("saved", qText(*picture.saved));
    if (picture.texts) out.insert("texts", encodedArray(*picture.texts));
    if (picture.savedTexts) out.insert("savedTexts", encodedArray(*picture.savedTexts));
    if (picture.stickers) out.insert("stickers", encodedArray(*picture.stickers));
    if (picture.savedStickers) out.insert("savedStickers", encodedArray(*picture.savedStickers));
    if (picture.turn) out.insert("turn", qint64(*picture.turn));
    return out;
}

Decoded<SavedPicture> decodeSavedPicture(const QJsonValue& value, const CodingPath& path) {
    Decoded<KeyedDecoder> object = keyed(value, path);
    if (auto* error = std::get_if<DecodingError>(&object)) return *error;
    const KeyedDecoder& in = std::get<KeyedDecoder>(object);
    SavedPicture p;
    std::optional<DecodingError> error;
    // Decodes the outer list of patterns and leaves each inner list to decodeBytes. A bad byte is
    // thus reported with two indexes, first the pattern and then the row.
    const auto patterns = [](const QJsonValue& v, const Path& at) {
        return decodeArray<std::vector<std::uint8_t>>(v, at, decodeBytes);
    };
    const auto style = [](const QJsonValue& v, const Path& at) { return decodeTextStyle(v, at); };
    // Members are read in this order, so with several bad ones the first listed is the one
    // reported. Those read with takeOptional may be missing or null. A new member read with take
    // or takeMember would make records written without it fail, so an addition that must still
    // open them belongs with takeOptional.
    if (!take(in.string("name"), p.name, error) || !take(in.integer("scale"), p.scale, error) ||
        !take(in.integer("height"), p.height, error) || !take(in.string("bits"), p.bits, error) ||
        !takeOptional<std::string>(in, "saved", p.saved, error, stringValue) ||
        !take(in.boolean("dirty"), p.dirty, error) ||
        !takeMember<std::vector<std::vector<std::uint8_t>>>(in, "patterns", p.patterns, error, patterns) ||
        !take(in.integer("brush"), p.brush, error) || !take(in.integer("patIndex"), p.patIndex, error) ||
        !take(in.integer("lineSize"), p.lineSize, error) || !take(in.boolean("border"), p.border, error) ||
        !takeMember<TextStyle>(in, "textStyle", p.textStyle, error, style) ||
        !takeOptional<std::vector<SavedPicture::FloatingText>>(in, "texts", p.texts, error, decodeTexts) ||
        !takeOptional<std::vector<SavedPicture::FloatingText>>(in, "savedTexts", p.savedTexts, error, decodeTexts) ||
        !takeOptional<std::vector<SavedPicture::FloatingSticker>>(in, "stickers", p.stickers, error, decodeStickers) ||
        !takeOptional<std::vector<SavedPicture::FloatingSticker>>(in, "savedStickers", p.savedStickers, error,
                                                                  decodeStickers) ||
        !takeOptional<std::int64_t>(in, "turn", p.turn, error, integerValue))
        return *error;
    // Reached only when the whole chain succeeded, so a half-filled record is not returned.
    return p;
}

std::string savedPictureJson(const SavedPicture& picture) {
    return jsonText(encoded(picture));
}

Decoded<SavedPicture> savedPictureFromJson(std::string_view json) {
    // The limit, 8 × 1024 × 1024 = 8388608 bytes, goes to the parser with the text. A longer
    // picture format would need it raised, or its own records might no longer load.
    Decoded<QJsonValue> document = parseJson(json, maxSavedPictureBytes);
    if (auto* error = std::get_if<DecodingError>(&document)) return *error;
    // No path is passed, so the paths in errors begin at the record itself.
    return decodeSavedPicture(std::get<QJsonValue>(document));
}

} // namespace quillop
