// The text form of a bitmap: its dots packed eight to a byte, first dot in the most significant bit, in
// standard Base64 (RFC 4648) with "=" padding.
#include "Paint/Bitmap.h"

#include <array>

namespace quillop {

namespace {
// A digit's value is its place in this string; sextet() is the way back and has to match it.
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // "=" ends up here too, which is how decode() refuses padding anywhere but at the end.
    return -1;
}

// Strict decoding: whole groups of four, padding only at the very end, nothing outside the alphabet.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::size_t padding = 0;
        // Only the last group may be padded: "gA==" has padding 2 and yields one byte, "gAA=" has
        // padding 1 and yields two.
        if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            // Padding counts as zero bits, so the group still fills 24 bits and its bytes sit at
            // fixed places.
            int v = j < 4 - padding ? sextet(text[i + j]) : 0;
            if (v < 0) return std::nullopt;
            group = group << 6 | std::uint32_t(v);
        }
        bytes.push_back(std::uint8_t(group >> 16));
        if (padding < 2) bytes.push_back(std::uint8_t(group >> 8));
        if (padding < 1) bytes.push_back(std::uint8_t(group));
    }
    return bytes;
}
} // namespace

std::string Bitmap::base64() const {
    const auto& dots = *bits_;
    // Rounded up: 9 dots take 2 bytes, and the 7 bits left over stay 0.
    std::vector<std::uint8_t> packed((dots.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < dots.size(); ++i)
        if (dots[i] != 0) packed[i / 8] |= std::uint8_t(0x80u >> (i % 8));

    std::string text;
    text.reserve((packed.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < packed.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, packed.size() - i);
        std::uint32_t group = std::uint32_t(packed[i]) << 16;
        if (n > 1) group |= std::uint32_t(packed[i + 1]) << 8;
        if (n > 2) group |= packed[i + 2];
        // A group of n bytes needs n + 1 digits, and "=" fills the rest. A bitmap of one ink dot
        // packs to 0x80, which splits into the digits 32 and 0 and gives "gA==".
        for (std::size_t j = 0; j < 4; ++j) text += j <= n ? alphabet[(group >> (18 - 6 * j)) & 63] : '=';
    }
    return text;
}

std::optional<Bitmap> Bitmap::fromBase64(std::int64_t width, std::int64_t height, std::string_view text) {
    auto bytes = decode(text);
    if (!bytes) return std::nullopt;
    Bitmap result(width, height);
    auto& dots = result.mutableBits();
    // The smaller count keeps the loop inside both buffers: for 3 × 3 dots, a single byte fills
    // eight and leaves the ninth paper, while a third byte would never be read.
    const std::size_t available = std::min(dots.size(), bytes->size() * 8);
    for (std::size_t i = 0; i < available; ++i) dots[i] = ((*bytes)[i / 8] >> (7 - i % 8)) & 1;
    return result;
}

} // namespace quillop
