/*
 * Gives text styles their raw alignment names, a packed form of the face and their hashes. The
 * hashInto overloads build on each other: a style feeds its font, size, face and alignment into
 * one running value, and each step ends in mix.
 */
#include "Paint/TextStyle.h"

#include <functional>

namespace quillop {

const Face& Face::plain() {
    static const Face face;
    return face;
}

// Widened to 64 bits before shifting, since shadow lands in bit 32. Bold with outline gives 1 +
// 16777216 = 16777217.
std::uint64_t Face::packed() const {
    return std::uint64_t(bold) | std::uint64_t(italic) << 8 | std::uint64_t(underline) << 16 |
           std::uint64_t(outline) << 24 | std::uint64_t(shadow) << 32;
}

std::string_view rawValue(TextAlign align) {
    switch (align) {
    case TextAlign::center:
        return "center";
    case TextAlign::right:
        return "right";
    default:
        return "left";
    }
}

// Searches through rawValue, so both directions share one set of names. The match is exact, case
// included.
std::optional<TextAlign> textAlignFromRaw(std::string_view raw) {
    for (TextAlign align : {TextAlign::left, TextAlign::center, TextAlign::right})
        if (rawValue(align) == raw) return align;
    return std::nullopt;
}

namespace {

// Multiplying after the xor makes the result depend on the order of the values. Overflow wraps, as
// the type is unsigned.
void mix(std::size_t& h, std::size_t value) {
    h = (h ^ value) * 1099511628211u;
}

} // namespace

void hashInto(std::size_t& h, std::string_view text) {
    mix(h, std::hash<std::string_view>{}(text));
}

void hashInto(std::size_t& h, std::int64_t value) {
    mix(h, std::hash<std::int64_t>{}(value));
}

void hashInto(std::size_t& h, const Face& face) {
    for (bool flag : {face.bold, face.italic, face.underline, face.outline, face.shadow}) mix(h, flag ? 1 : 0);
}

void hashInto(std::size_t& h, const TextStyle& style) {
    hashInto(h, rawValue(style.font));
    hashInto(h, style.size);
    hashInto(h, style.face);
    hashInto(h, rawValue(style.align));
}

} // namespace quillop

std::size_t std::hash<quillop::Face>::operator()(const quillop::Face& face) const noexcept {
    std::size_t h = 14695981039346656037u;
    quillop::hashInto(h, face);
    return h;
}

std::size_t std::hash<quillop::TextStyle>::operator()(const quillop::TextStyle& style) const noexcept {
    std::size_t h = 14695981039346656037u;
    quillop::hashInto(h, style);
    return h;
}
