#pragma once

#include "PrinterProtocol/Scanline.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quillop {

// Printer rows as a picture and back. The PNG is the stored form of every print (history, pins, hub, local
// API): 1-bit greyscale, 384 × s pixels wide, 0 a black dot and 1 white paper, leftmost pixel in the most
// significant bit. The same rows always give the same bytes, because the history tells prints apart by the
// digest of their PNG.
namespace RowImage {

// Entry i is i with its eight bits in reverse order.
const std::array<std::uint8_t, 256>& bitReversal();

// The row picture at an integer scale (each dot an s × s block), as a 1-bit image with the colour table
// black, white; none without rows, with a scale below 1, or when it would be too large to make.
std::optional<QImage> image(std::span<const Scanline> rows, int scale = 1);

// The PNG file of the row picture; none where `image` gives none or the encoder fails.
std::optional<std::vector<std::uint8_t>> png(std::span<const Scanline> rows, int scale = 1);

// The rows of a stored picture, read at threshold 128; none when the bytes are not a picture, it is not
// exactly 384 pixels wide, or it is taller than 65535 rows.
std::optional<std::vector<Scanline>> rows(std::span<const std::uint8_t> imageBytes);

} // namespace RowImage

} // namespace quillop
