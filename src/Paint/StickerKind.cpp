/*
 * Lists the sticker kinds, converts them to and from their raw text, and supplies each kind's
 * default title, width, fill and words. The raw text is the coded form, so encoding and decoding
 * both pass through the same name table. The catalogue builds its entry on request and shares no
 * mutable state. Its word boxes use the same 80 × 64 design space as the pen's shapes, so moving a
 * shape can call for moving its box.
 */
#include "Paint/StickerKind.h"

namespace quillop {

namespace {

// A kind added to the enum must also join this list, the names below and the catalogue switch. If
// the array size grows without a new entry here, the spare slot becomes a second bubble.
constexpr std::array<StickerKind, 16> all{
    StickerKind::bubble,   StickerKind::thought, StickerKind::burst,   StickerKind::note,
    StickerKind::banner,   StickerKind::tag,     StickerKind::rosette, StickerKind::seal,
    StickerKind::approved, StickerKind::urgent,  StickerKind::star,    StickerKind::heart,
    StickerKind::arrow,    StickerKind::pin,     StickerKind::tape,    StickerKind::bolt};
// Must follow the enum's order, because the enum value is the index. These texts are also the
// coded form, so renaming one stops older coded stickers from decoding.
constexpr std::array<std::string_view, 16> raws{"bubble",  "thought", "burst",    "note",   "banner", "tag",
                                                "rosette", "seal",    "approved", "urgent", "star",   "heart",
                                                "arrow",   "pin",     "tape",     "bolt"};

// These serve as default fills only. The pen's drawing code has its own trim patterns, which do
// not change with these.
constexpr Pattern white({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
constexpr Pattern black({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
constexpr Pattern sparseDots({0x88, 0x00, 0x00, 0x00, 0x88, 0x00, 0x00, 0x00});
constexpr Pattern checker({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
constexpr Pattern diagonalLines({0x88, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44});
constexpr Pattern horizontalLines({0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00});

StickerWords words(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, std::string text,
                   std::optional<double> angle = std::nullopt) {
    return {{left, top, right, bottom}, std::move(text), angle};
}

} // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const StickerKind> allStickerKinds() {
    return all;
}

// The index is not checked; the kind must be one of the enum's cases.
std::string_view rawValue(StickerKind kind) {
    return raws[std::size_t(kind)];
}

std::optional<StickerKind> stickerKindFromRaw(std::string_view raw) {
    for (StickerKind kind : all)
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

StickerSpec stickerSpec(StickerKind kind) {
    switch (kind) {
    case StickerKind::bubble:
        return {"Speech bubble", 72, white, words(12, 9, 68, 36, "")};
    case StickerKind::thought:
        return {"Thought bubble", 64, white, words(18, 12, 62, 31, "")};
    case StickerKind::burst:
        return {"Shout burst", 64, white, words(24, 24, 56, 40, "POW!")};
    case StickerKind::note:
        return {"Sticky note", 56, white, words(14, 10, 66, 52, "")};
    case StickerKind::banner:
        return {"Ribbon banner", 80, white, words(17, 19, 63, 39, "")};
    case StickerKind::tag:
        return {"Price tag", 56, white, words(25, 16, 70, 48, "")};
    case StickerKind::rosette:
        // The box is centred on (40, 25), the centre of the white disc that the pen draws for this
        // kind.
        return {"Award rosette", 48, sparseDots, words(29, 16, 51, 34, "1st")};
    case StickerKind::seal:
        return {"Seal", 48, checker, words(25, 22, 55, 42, "NEW")};
    case StickerKind::approved:
        // For both stamps the slant has the opposite sign to the pen's turnedRect angle: −0.13
        // here goes with 0.13 there. Change the two together.
        return {"Stamp: approved", 72, std::nullopt, words(11, 23, 69, 41, "APPROVED", -0.13)};
    case StickerKind::urgent:
        return {"Stamp: urgent", 64, std::nullopt, words(15, 20, 65, 44, "URGENT", 0.1)};
    case StickerKind::star:
        return {"Star and sparkles", 40, diagonalLines, std::nullopt};
    case StickerKind::heart:
        return {"Heart", 32, checker, std::nullopt};
    case StickerKind::arrow:
        return {"Arrow", 48, horizontalLines, std::nullopt};
    case StickerKind::pin:
        return {"Push pin", 24, black, std::nullopt};
    case StickerKind::tape:
        return {"Tape", 48, sparseDots, std::nullopt};
    case StickerKind::bolt:
        return {"Lightning bolt", 32, checker, std::nullopt};
    }
    // Reached only by a value outside the enum, which gets an empty title, size 0, no fill and no
    // words.
    return {};
}

QJsonValue encoded(StickerKind kind) {
    return qText(rawValue(kind));
}

Decoded<StickerKind> decodeStickerKind(const QJsonValue& value, const CodingPath& path) {
    return decodeRawValue<StickerKind>(value, path, "StickerKind", stickerKindFromRaw);
}

} // namespace quillop
