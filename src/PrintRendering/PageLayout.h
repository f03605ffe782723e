#pragma once

#include "PrinterProtocol/Scanline.h"

#include <span>
#include <vector>

namespace quillop {

// Joins pages of printer rows into one strip, with a separator the user can tear along between them.
namespace PageLayout {

// 384 × √2 rounded down; published for page-shaped layouts.
inline constexpr int pageHeight = 543;
inline constexpr int separatorRows = 50;

// 24 blank rows, 2 dashed rows (dot x black when x mod 16 < 10) and 24 blank rows: 6.25 mm of paper. Built
// once on first use and shared.
const std::vector<Scanline>& separator();

// The pages in order with the separator between consecutive ones, none before the first or after the last.
// Empty pages still get their separators.
std::vector<Scanline> join(std::span<const std::vector<Scanline>> pages);

} // namespace PageLayout

} // namespace quillop
