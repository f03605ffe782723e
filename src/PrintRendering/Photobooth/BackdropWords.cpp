#include "PrintRendering/Photobooth/BackdropPainters.h"
#include "PrintRendering/Photobooth/BlockLetters.h"
#include "PrintRendering/Unicode.h"

#include <cstdint>

namespace quillop {

namespace {
// Spaces and tabs come off both ends; line breaks stay.
std::string trimmed(const std::string& word) {
    const std::u32string scalars = unicode::scalars(word);
    const auto blank = [](char32_t c) { return c == U'\t' || unicode::isSpaceSeparator(c); };
    std::size_t first = 0, last = scalars.size();
    while (first < last && blank(scalars[first])) ++first;
    while (last > first && blank(scalars[last - 1])) --last;
    std::string result;
    for (std::size_t i = first; i < last; ++i) unicode::appendScalar(result, scalars[i]);
    return result;
}

// One strip a word: the word, two spaces, a diamond and two spaces; with no words, a lone diamond.
std::vector<BlockLetters::Text> strips(const std::vector<std::string>& words) {
    std::vector<BlockLetters::Text> result;
    for (const std::string& word : words) {
        std::string kept = trimmed(word);
        if (!kept.empty()) result.push_back(BlockLetters::bitmap(kept + "  \u25C6  "));
    }
    if (result.empty()) result.push_back(BlockLetters::bitmap("\u25C6  "));
    return result;
}

// The non-negative remainder.
std::int64_t modulo(std::int64_t a, std::int64_t n) {
    const std::int64_t r = a % n;
    return r < 0 ? r + n : r;
}
} // namespace

void paintWords(BackdropCanvas& canvas, int variant, const std::vector<std::string>& words) {
    const std::vector<BlockLetters::Text> lines = strips(words);
    const auto count = std::int64_t(lines.size());
    const bool upward = variant % 2 == 0;
    for (std::int64_t y = 0; y < canvas.height(); ++y)
        // Only pixels with x + y even: a lattice turned by 45°, one letter dot per lattice point.
        for (std::int64_t x = y % 2; x < canvas.width(); x += 2) {
            // Even variants run up to the right, odd ones down to the right.
            const std::int64_t l = upward ? (x + y) / 2 : (y - x) / 2;
            const std::int64_t c0 = upward ? (x - y) / 2 : (x + y) / 2;
            // Lines 9 lattice steps apart, letters in rows 2 … 6 of each band.
            const std::int64_t line = l >= 0 ? l / 9 : -((-l + 8) / 9);
            const std::int64_t row = l - 9 * line - 2;
            if (row < 0 || row >= BlockLetters::height) continue;
            // The words take turns line by line, each line 11 columns further along, 7 more a variant step.
            const BlockLetters::Text& strip = lines[std::size_t(modulo(line, count))];
            const std::int64_t period = strip.width;
            const std::int64_t column = modulo(c0 + 11 * line + 7 * modulo(variant, period), period);
            if (strip.ink(int(row), int(column))) canvas.set(x, y, BackdropCanvas::black);
        }
}

} // namespace quillop
