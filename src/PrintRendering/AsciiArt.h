#pragma once

#include "PrintRendering/BitmapFont.h"
#include "PrintRendering/Raster.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// Which characters an ASCII-art picture is drawn with. Stored and exchanged as its raw string.
enum class AsciiStyle { classic, detailed, blocks, braille };

inline constexpr std::array<AsciiStyle, 4> allAsciiStyles{AsciiStyle::classic, AsciiStyle::detailed, AsciiStyle::blocks,
                                                          AsciiStyle::braille};
std::string_view rawValue(AsciiStyle style);
// Exact, case-sensitive match with a raw value.
std::optional<AsciiStyle> asciiStyleFromRaw(std::string_view raw);
std::string_view title(AsciiStyle style);
// The characters from light to dark as the style names them; none for braille, which draws dots instead.
std::optional<std::string_view> ramp(AsciiStyle style);

// The ASCII-art options of a tone: a picture printed as text, one character a cell.
struct AsciiArt {
    AsciiStyle style = AsciiStyle::classic;
    // When present they replace the style's characters (braille included).
    std::optional<std::string> characters;
    // The wanted number of columns; it chooses the face and is not checked.
    int columns = 48;
    // Line characters on strong edges.
    bool edges = true;

    // The choices the controls offer and the local API accepts.
    static constexpr std::array<int, 4> columnChoices{64, 48, 32, 24};

    // 24 → 32 px, 32 → 24 px, 64 → 12 px, anything else → 16 px.
    const BitmapFont& face() const;
    // The picture as text: one string a line, one character a cell.
    std::vector<std::string> lines(const Raster& raster) const;
    // The text drawn black on a white raster as wide as the input and a whole number of lines tall.
    Raster render(const Raster& raster) const;

    bool operator==(const AsciiArt&) const = default;

    // Building blocks.

    // For every grey 0 … 255 the character of the ramp whose ink in the face best matches it. Characters
    // without a glyph of their own, line breaks, tabs and repeats are left out; with none left, spaces.
    static std::array<std::string, 256> inkTable(std::string_view ramp, const BitmapFont& face, int cellWidth);
    // The braille drawing: 2 × 4 dots a cell, dithered, for c × n cells of w × h pixels.
    static std::vector<std::string> brailleLines(int w, int h, int c, int n, const Raster& raster);
    // An optional line character ('|', '-', '/' or '\\') for each of the c × n cells, row by row.
    static std::vector<std::optional<char>> edgeMarks(int w, int h, int c, int n, const Raster& raster);
};

// The mean grey of each of `across` × `down` cells of w × h pixels, row by row, truncated; parts of cells
// outside the raster count as white.
std::vector<int> cellMeans(int w, int h, int across, int down, const Raster& raster);
// A box blur of the given radius, horizontal then vertical, edges clamped, each pass truncated.
std::vector<int> boxBlur(int radius, const Raster& raster);

} // namespace quillop

template <> struct std::hash<quillop::AsciiArt> {
    std::size_t operator()(const quillop::AsciiArt& art) const noexcept;
};
