#pragma once

#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "PrinterProtocol/Scanline.h"
#include "Runtime/Time.h"

#include <QTimeZone>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// One print drawn as a sheet of paper: the dots on an off-white sheet with torn top and bottom edges and a
// soft drop shadow, optionally turned by quarter turns; desktop pins show it, lifted prints are dragged as
// it, and copies and saved files are its PNG. Also the file name of a print's picture and the 2 × 2
// reduction shown on screens with less than one pixel per dot. Pure functions.
namespace PaperPicture {

// Sheet width in dots of pins, copies and saved files (and of the screen paper beside no camera housing).
inline constexpr int width = 444;
// Transparent border in dots on each side of the sheet.
inline constexpr int margin = 12;
// Pixels per dot of copied, saved and dragged PNG files.
inline constexpr int pngScale = 3;

struct Size {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool operator==(const Size&) const = default;
};

// The picture's size in pixels for `rows` rows at `scale` pixels per dot, a sheet `width` dots wide (at
// least 384) and `turns` clockwise quarter turns (taken modulo 4): ((W + 24) × s, (rows + 84) × s), swapped
// for an odd number of turns.
Size size(std::int64_t rows, int scale, int width, int turns);

// The sheet picture: the sheet's outline anti-aliased, its dots as sharp s × s squares of ink, the shadow
// (black at 0.3, 2 dots toward the picture's bottom whatever the turn, blurred over 6 dots) cast by the
// sheet only. None for no rows, a scale below 1, or a picture too large to make.
std::optional<RgbaPicture> image(std::span<const Scanline> rows, int scale, int width, int turns);

// The PNG file of the unturned sheet, `width` dots wide, at `scale` pixels per dot; none when there is no
// picture or the encoding fails.
std::optional<std::vector<std::uint8_t>> pngData(std::span<const Scanline> rows, int scale);

// The file name of a print's picture: "yyyy-MM-dd HH.mm" of the date in that time zone, a space, the sender
// or else the title made safe for a file name (no "/" or ":", no control characters, whitespace runs as one
// space, no dots at either end, "Print" when nothing is left, at most 100 characters), and ".png". The name
// is cut at a character boundary so that it still fits a Linux file name with a " NN" suffix.
std::string fileName(std::string_view title, const std::optional<std::string>& sender, Date date,
                     const QTimeZone& zone);

// The picture at half size (odd sizes round up): colour averaged in linear light weighted by coverage,
// alpha the plain average of the up to four source pixels. None for an empty picture.
std::optional<RgbaPicture> halve(const RgbaPicture& picture);

} // namespace PaperPicture

} // namespace quillop
