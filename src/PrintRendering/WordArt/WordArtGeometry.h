#pragma once

#include "PrintRendering/WordArt/WordArtStyle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillop::WordArt {

// The upper and lower edge of the bent line at one horizontal position, in letter heights below the top.
struct Envelope {
    double top = 0;
    double bottom = 1;
};

// Dots kept free left and right of the letters for the effect and its separation ring.
struct Margins {
    std::int64_t lead = 1;
    std::int64_t trail = 1;

    bool operator==(const Margins&) const = default;
};

// The letter height for a width: 1/12, 1/8 or 1/5 of it, rounded half up, at least 8.
std::int64_t letterHeight(WordArtSize size, std::int64_t width);
// The envelope at x, 0 at the left edge and 1 at the right.
Envelope envelope(WordArtShape shape, double x);
// The height the bent line may take: f times the lowest bottom edge (at least 1) over 101 samples, rounded up.
std::int64_t laidOutHeight(WordArtShape shape, std::int64_t f);
// The room the effect needs beside letters f tall bent into a line h tall.
Margins effectMargins(WordArtEffect effect, std::int64_t f, std::int64_t h);

// The text without leading and trailing blanks (the White_Space blanks and line breaks, U+FEFF too, but not
// U+0085); blanks inside stay.
std::string trimmedText(std::string_view text);

// The most scalars of a line that word art draws. Drawing costs about 11 KB a character while the line is
// fitted, and past this many the letters are squeezed beyond reading within a paper's width anyway.
inline constexpr std::size_t maxDrawnScalars = 256;
// The trimmed text, cut after its first maxDrawnScalars scalars: what word art really draws.
std::string drawnText(std::string_view text);

} // namespace quillop::WordArt
