#pragma once

#include "Paint/Coding.h"
#include "Paint/Pattern.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillop {

// The ready-made drawings a user drops onto a picture. The raw value is the case name.
enum class StickerKind {
    bubble,
    thought,
    burst,
    note,
    banner,
    tag,
    rosette,
    seal,
    approved,
    urgent,
    star,
    heart,
    arrow,
    pin,
    tape,
    bolt
};

std::span<const StickerKind> allStickerKinds();
std::string_view rawValue(StickerKind kind);
// An exact, case-sensitive match of a case name; none for any other text.
std::optional<StickerKind> stickerKindFromRaw(std::string_view raw);

// The words of a kind that carries words.
struct StickerWords {
    // Left, top, right, bottom of the words' box in the sticker's 80 × 64 design space.
    std::array<std::int64_t, 4> box{};
    // What a new sticker of the kind says.
    std::string text;
    // Slant in radians; none means level.
    std::optional<double> angle;

    bool operator==(const StickerWords&) const = default;
};

// One entry of the sticker catalogue.
struct StickerSpec {
    // The title shown to the user.
    std::string name;
    // Default width in printer dots.
    std::int64_t size = 0;
    // Default fill; none for the two stamps, which are drawn as worn outlines.
    std::optional<Pattern> fill;
    std::optional<StickerWords> words;

    bool operator==(const StickerSpec&) const = default;
};

// The catalogue entry of a kind, a fresh value each time.
StickerSpec stickerSpec(StickerKind kind);

// Coded as its raw value.
QJsonValue encoded(StickerKind kind);
Decoded<StickerKind> decodeStickerKind(const QJsonValue& value, const CodingPath& path = {});

} // namespace quillop

template <> struct std::hash<quillop::StickerKind> {
    std::size_t operator()(quillop::StickerKind kind) const noexcept {
        return std::hash<std::string_view>{}(quillop::rawValue(kind));
    }
};
