#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace quillop {

// The editor's twenty tools; the raw value is the declaration index.
enum class Tool {
    lasso,
    select,
    grabber,
    text,
    fill,
    spray,
    brush,
    pencil,
    line,
    eraser,
    rect,
    filledRect,
    roundRect,
    filledRoundRect,
    oval,
    filledOval,
    curve,
    filledCurve,
    polygon,
    filledPolygon
};

inline std::int64_t rawValue(Tool tool) {
    return std::int64_t(tool);
}
// None outside 0 … 19.
std::optional<Tool> toolFromRaw(std::int64_t raw);
// Every tool in raw order.
std::span<const Tool> allTools();

// The tools whose points snap to the 8-dot grid while the grid is on.
std::span<const Tool> gridTools();
// The tools that keep an edited sticker open and look for a sticker (or text box) under a press.
std::span<const Tool> stickerTools();
bool isGridTool(Tool tool);
bool isStickerTool(Tool tool);

// The engine's named constants.
namespace PaintMeasures {
inline constexpr std::int64_t undoLimit = 50;   // snapshots kept on the undo stack
inline constexpr std::int64_t minHeight = 8;    // fewest document rows
inline constexpr std::int64_t paperWidth = 384; // printer row in screen dots; the document is 384 / scale wide
inline constexpr std::int64_t viewWidth = 384;  // the editor view in screen dots
inline constexpr std::int64_t maxHeight = 8000; // the document holds at most 8000 / scale rows
inline constexpr std::int64_t fatZoom = 8;      // fat bits: screen dots a document dot
} // namespace PaintMeasures

} // namespace quillop
