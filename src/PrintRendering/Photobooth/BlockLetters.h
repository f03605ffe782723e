#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// A tiny capitals-only font for the words backdrop: every glyph 5 dots high and 1 to 5 dots wide. It has the
// capitals A to Z, the digits, 17 punctuation marks, a heart, a diamond and the space.
class BlockLetters {
public:
    static constexpr int height = 5;

    struct Glyph {
        int width = 0;
        // Row r, top first: bit (width − 1 − c) is column c.
        std::array<std::uint8_t, height> rows{};

        bool ink(int row, int column) const { return (rows[std::size_t(row)] >> (width - 1 - column)) & 1; }
    };

    // A text set in the glyphs, each followed by one blank column.
    struct Text {
        int width = 0;
        // width × 5 flags, row by row from the top, true for ink.
        std::vector<bool> dots;

        bool ink(int row, int column) const {
            return dots[std::size_t(row) * std::size_t(width) + std::size_t(column)];
        }
    };

    // The glyph of one character; none for a character the font lacks.
    static const Glyph* glyph(char32_t character);

    // The text decomposed, stripped of its combining diacritical marks (U+0300 … U+036F), upper-cased, and
    // with every character that has no glyph replaced by a space: Café gives CAFE, ß gives SS.
    static std::string normalized(std::string_view text);
    // The glyphs of the normalized text from left to right.
    static Text bitmap(std::string_view text);
};

} // namespace quillop
