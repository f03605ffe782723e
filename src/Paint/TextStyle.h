#pragma once

#include "Paint/FontName.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillop {

// The five face styles of bitmap text; any combination is allowed.
struct Face {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool outline = false;
    bool shadow = false;

    static const Face& plain();
    // The flags packed in one integer, flag k in bit 8·k (bold bit 0 … shadow bit 32). Never stored.
    std::uint64_t packed() const;

    bool operator==(const Face&) const = default;
};

enum class TextAlign { left, center, right };

std::string_view rawValue(TextAlign align);
std::optional<TextAlign> textAlignFromRaw(std::string_view raw);

// How a text box draws its words. Nothing limits the size here; the renderer takes sizes from 1 to 256.
struct TextStyle {
    FontName font = FontName::chicago;
    std::int64_t size = 12;
    Face face;
    TextAlign align = TextAlign::left;

    bool operator==(const TextStyle&) const = default;
};

// The text sizes the editor offers, smallest first.
inline constexpr std::array<std::int64_t, 9> textSizes{9, 10, 12, 14, 18, 24, 36, 48, 72};

// Hashes fed one field after another, in the order the types declare them.
void hashInto(std::size_t& h, std::string_view text);
void hashInto(std::size_t& h, std::int64_t value);
void hashInto(std::size_t& h, const Face& face);
void hashInto(std::size_t& h, const TextStyle& style);

} // namespace quillop

template <> struct std::hash<quillop::Face> { std::size_t operator()(const quillop::Face& face) const noexcept; };
template <> struct std::hash<quillop::TextStyle> {
    std::size_t operator()(const quillop::TextStyle& style) const noexcept;
};
