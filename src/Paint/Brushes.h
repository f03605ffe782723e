#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace quillop {

// A 16 × 16 one-bit mask, one integer a row from the top; column c is bit 15 − c. Stamped at (x, y), row r,
// column c falls on dot (x − 8 + c, y − 8 + r).
using BrushMask = std::array<std::int64_t, 16>;

// The editor's masks, each built once on first use (from any thread) and never changed.
namespace Brushes {
// The 32 brush shapes, by index.
const std::array<BrushMask, 32>& all();
// The spray's fixed scatter of 46 dots.
const BrushMask& spray();
// The full 16 × 16 square.
const BrushMask& eraser();
// A 2 × 2 square at columns and rows 7 and 8, for fat bits.
const BrushMask& fatEraser();
// The brush a new engine starts with: the smallest disc.
inline constexpr std::int64_t standard = 7;

// A mask drawn as text: "#" sets a dot; rows and characters past the sixteenth are ignored.
BrushMask fromArt(std::span<const std::string_view> rows);
} // namespace Brushes

} // namespace quillop
