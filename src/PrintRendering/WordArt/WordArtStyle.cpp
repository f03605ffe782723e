/*
 * Ties each word-art choice to its stored string and its displayed title, and hashes a whole
 * style. Two constant tables per enumeration hold the words: rawValue and title read them
 * forwards, while the FromRaw functions search the raw table backwards. The hash goes through the
 * same raw strings, so the raw tables serve storage, parsing and hashing alike.
 */
#include "PrintRendering/WordArt/WordArtStyle.h"

#include "Paint/TextStyle.h"
#include "PrintRendering/RawValues.h"

namespace quillop {

namespace {

// Each table holds strings alone, so a string belongs to its enumerator by position: the order
// here must follow the declaration in the header. An enumerator inserted in the middle without its
// string would shift the meaning of those after it, in stored styles too.
constexpr RawValues<WordArtShape, 8> shapeRaws{
    {"straight", "arch", "valley", "wave", "bulge", "pinch", "grow", "rise"}};
constexpr RawValues<WordArtShape, 8> shapeTitles{
    {"Straight", "Arch", "Valley", "Wave", "Bulge", "Pinch", "Grow", "Rise"}};
constexpr RawValues<WordArtSize, 3> sizeRaws{{"small", "medium", "large"}};
constexpr RawValues<WordArtSize, 3> sizeTitles{{"Small", "Medium", "Large"}};
constexpr RawValues<WordArtFill, 4> fillRaws{{"black", "pattern", "white", "gradient"}};
constexpr RawValues<WordArtFill, 4> fillTitles{{"Black", "Pattern", "White", "Gradient"}};
// Raw strings can differ from the enumerators' names: threeD, at index 3, is stored as "3d".
constexpr RawValues<WordArtEffect, 8> effectRaws{
    {"none", "shadow", "cast", "3d", "outline", "glow", "echo", "reflection"}};
// A title may be reworded freely, since parsing never consults it; changing a raw string makes
// styles already stored with the old one fail to parse.
constexpr RawValues<WordArtEffect, 8> effectTitles{
    {"None", "Shadow", "Cast shadow", "3-D", "Outline", "Glow", "Echo", "Reflection"}};
constexpr RawValues<WordArtDirection, 5> directionRaws{{"down", "up", "right", "left", "out"}};
constexpr RawValues<WordArtDirection, 5> directionTitles{
    {"Top to bottom", "Bottom to top", "Left to right", "Right to left", "Middle out"}};
constexpr RawValues<WordArtDither, 4> ditherRaws{{"floyd-steinberg", "atkinson", "bayer", "halftone-dots"}};
// An en dash between the two names.
constexpr RawValues<WordArtDither, 4> ditherTitles{{"Floyd\u2013Steinberg", "Atkinson", "Bayer", "Halftone dots"}};

} // namespace

std::string_view rawValue(WordArtShape value) {
    return shapeRaws.of(value);
}
std::string_view rawValue(WordArtSize value) {
    return sizeRaws.of(value);
}
std::string_view rawValue(WordArtFill value) {
    return fillRaws.of(value);
}
std::string_view rawValue(WordArtEffect value) {
    return effectRaws.of(value);
}
std::string_view rawValue(WordArtDirection value) {
    return directionRaws.of(value);
}
std::string_view rawValue(WordArtDither value) {
    return ditherRaws.of(value);
}

std::string_view title(WordArtShape value) {
    return shapeTitles.of(value);
}
std::string_view title(WordArtSize value) {
    return sizeTitles.of(value);
}
std::string_view title(WordArtFill value) {
    return fillTitles.of(value);
}
std::string_view title(WordArtEffect value) {
    return effectTitles.of(value);
}
std::string_view title(WordArtDirection value) {
    return directionTitles.of(value);
}
std::string_view title(WordArtDither value) {
    return ditherTitles.of(value);
}

// Parsing uses the raw table, so "arch" gives WordArtShape::arch while "Arch" gives none.
std::optional<WordArtShape> wordArtShapeFromRaw(std::string_view raw) {
    return shapeRaws.parse(raw);
}
std::optional<WordArtSize> wordArtSizeFromRaw(std::string_view raw) {
    return sizeRaws.parse(raw);
}
std::optional<WordArtFill> wordArtFillFromRaw(std::string_view raw) {
    return fillRaws.parse(raw);
}
std::optional<WordArtEffect> wordArtEffectFromRaw(std::string_view raw) {
    return effectRaws.parse(raw);
}
std::optional<WordArtDirection> wordArtDirectionFromRaw(std::string_view raw) {
    return directionRaws.parse(raw);
}
std::optional<WordArtDither> wordArtDitherFromRaw(std::string_view raw) {
    return ditherRaws.parse(raw);
}

} // namespace quillop

// Each call folds one field into the running h. The eight fields are those the defaulted equality
// compares, so equal styles hash alike; a field left out would only add collisions. Being
// noexcept, it would end the program if anything inside threw.
std::size_t std::hash<quillop::WordArtStyle>::operator()(const quillop::WordArtStyle& style) const noexcept {
    std::size_t h = 0;
    quillop::hashInto(h, style.text);
    quillop::hashInto(h, quillop::rawValue(style.font));
    quillop::hashInto(h, quillop::rawValue(style.shape));
    quillop::hashInto(h, quillop::rawValue(style.size));
    quillop::hashInto(h, quillop::rawValue(style.fill));
    quillop::hashInto(h, quillop::rawValue(style.effect));
    quillop::hashInto(h, quillop::rawValue(style.direction));
    quillop::hashInto(h, quillop::rawValue(style.dither));
    return h;
}
