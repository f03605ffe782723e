/*
 * Small helpers that stand apart from the engine's state: they resample a bitmap, turn a pattern,
 * map arrow keys to steps and shorten a UTF-8 text. The bitmap and pattern helpers return new
 * values and leave their input alone, while the text helper edits its argument in place. The arrow
 * table is built on first use and then shared.
 */
#include "Paint/EditorOps.h"

#include "Runtime/Contract.h"

#include <array>

namespace quillop {

Bitmap scaledDots(const Bitmap& source, std::int64_t width, std::int64_t height) {
    const std::int64_t w = std::max<std::int64_t>(width, 1);
    const std::int64_t h = std::max<std::int64_t>(height, 1);
    Bitmap out(w, h);
    if (source.width() == 0 || source.height() == 0) return out;
    std::vector<std::uint8_t>& bits = out.mutableBits();
    for (std::int64_t y = 0; y < h; ++y) {
        // Floor division picks the source row: scaling 2 rows to 5 reads rows 0, 0, 0, 1, 1. Since
        // y < h, sy stays below the source height.
        const std::int64_t sy = y * source.height() / h;
        for (std::int64_t x = 0; x < w; ++x) bits[std::size_t(y * w + x)] = source.dot(x * source.width() / w, sy);
    }
    return out;
}

Pattern rotatedPattern(const Pattern& pattern, std::int64_t quarterTurns) {
    std::array<std::int64_t, 8> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = pattern.rows[i];
    const std::vector<std::int64_t> turned = Bitmap::turnedRows(rows, 8, quarterTurns);
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < bytes.size() && i < turned.size(); ++i) bytes[i] = std::uint8_t(turned[i]);
    return Pattern(bytes);
}

const std::map<std::string, Point, std::less<>>& arrowSteps() {
    static const std::map<std::string, Point, std::less<>> steps{
        {"ArrowLeft", {-1, 0}}, {"ArrowRight", {1, 0}}, {"ArrowUp", {0, -1}}, {"ArrowDown", {0, 1}}};
    return steps;
}

char32_t removeLastScalar(std::string& text) {
    QUILLOP_REQUIRE(!text.empty(), "a scalar is removed only from a text that has one");
    // Step back over at most three continuation bytes to the lead byte of the last sequence.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (std::uint8_t(text[start]) & 0xC0) == 0x80) --start;
    const std::uint8_t lead = std::uint8_t(text[start]);
    const std::size_t length = text.size() - start;
    const std::size_t expected = lead < 0x80             ? 1
                                 : (lead & 0xE0) == 0xC0 ? 2
                                 : (lead & 0xF0) == 0xE0 ? 3
                                 : (lead & 0xF8) == 0xF0 ? 4
                                                         : 0;
    // A stray continuation byte, a cut-off sequence or an invalid lead byte fails this test.
    // Dropping one byte means repeated calls still empty the text.
    if (expected != length) {
        text.pop_back();
        return U'\uFFFD';
    }
    // The mask keeps the lead byte's payload bits. For C3 A9, 0xC3 & (0x7F >> 2) is 3, and 3 << 6
    // | 0x29 gives U+00E9.
    char32_t scalar = expected == 1 ? lead : lead & (0x7F >> expected);
    for (std::size_t i = start + 1; i < text.size(); ++i) scalar = scalar << 6 | (std::uint8_t(text[i]) & 0x3F);
    text.erase(start);
    return scalar;
}

} // namespace quillop
