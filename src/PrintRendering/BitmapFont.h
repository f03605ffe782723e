#pragma once

#include "PrintRendering/Raster.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillop {

// A bitmap font read from a BDF file. A value: immutable once read, copies share nothing mutable.
//
// A character (a grapheme cluster, UTF-8) is drawn with the glyph of its first scalar; a character the font
// lacks is drawn with the fallback glyph, and skipped when there is none.
class BitmapFont {
public:
    struct Glyph {
        int width = 0;   // columns of the box
        int height = 0;  // rows of the box
        int xOffset = 0; // left edge of the box from the pen
        int yOffset = 0; // bottom edge of the box from the baseline, upwards
        int advance = 0; // how far the pen moves
        // One entry per bitmap line, top first: the line's hexadecimal value.
        std::vector<std::uint64_t> rows;
        // How many bits a bitmap line holds: 4 × its hex digits. Column j reads bit (bits − 1 − j).
        int bits = 0;

        bool inked(std::size_t row, int column) const {
            return column >= 0 && column < bits && ((rows[row] >> (bits - 1 - column)) & 1u);
        }
        bool operator==(const Glyph&) const = default;
    };

    // The font of a BDF text, or none when it has no ascent, no descent or no glyph.
    static std::optional<BitmapFont> fromBDF(std::string_view bdf);
    // The font in "Fonts/<name>.bdf" of the rendering resources; none when the file is missing, is not UTF-8
    // or holds no font.
    static std::optional<BitmapFont> load(std::string_view name);

    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int lineHeight() const { return ascent_ + descent_; }
    const std::unordered_map<char32_t, Glyph>& glyphs() const { return glyphs_; }
    const std::optional<Glyph>& fallback() const { return fallback_; }

    // The glyph a scalar is drawn with: its own, else the fallback, else none.
    const Glyph* glyph(char32_t scalar) const;
    // Whether the font has a glyph of its own (the fallback does not count).
    bool hasGlyph(char32_t scalar) const { return glyphs_.count(scalar) != 0; }
    bool hasGlyph(std::string_view character) const;
    // The advance of the glyph drawn for a character; 0 when there is none.
    int advance(char32_t scalar) const;
    int advance(std::string_view character) const;
    // The sum of the advances of a text's characters, unscaled.
    int width(std::string_view text) const;

    // Draws a text with its pen at x and the top of its line at y, each glyph pixel a scale × scale square of
    // the grey value; pixels outside the raster are dropped. Answers the pen after the last glyph.
    int draw(std::string_view text, Raster& raster, int x, int y, int scale, std::uint8_t value) const;
    // The same for one character given by its first scalar.
    int draw(char32_t scalar, Raster& raster, int x, int y, int scale, std::uint8_t value) const;
    // Draws one glyph without moving a pen; the caller advances.
    void drawGlyph(const Glyph& glyph, Raster& raster, int x, int y, int scale, std::uint8_t value) const;

    bool operator==(const BitmapFont&) const = default;

private:
    BitmapFont() = default;
    int ascent_ = 0;
    int descent_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::optional<Glyph> fallback_;
};

} // namespace quillop
