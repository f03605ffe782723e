/*
 * Holds the tool lists and answers lookups in them. The spans handed out view constant arrays with
 * static lifetime, so callers may keep them.
 */
#include "Paint/Tool.h"

#include <algorithm>
#include <array>

namespace quillop {

namespace {

// Must stay in the enum's declaration order, because toolFromRaw uses the raw value as an index: 0
// gives lasso and 19 gives filledPolygon.
constexpr std::array<Tool, 20> all{Tool::lasso,     Tool::select,          Tool::grabber, Tool::text,
                                   Tool::fill,      Tool::spray,           Tool::brush,   Tool::pencil,
                                   Tool::line,      Tool::eraser,          Tool::rect,    Tool::filledRect,
                                   Tool::roundRect, Tool::filledRoundRect, Tool::oval,    Tool::filledOval,
                                   Tool::curve,     Tool::filledCurve,     Tool::polygon, Tool::filledPolygon};

constexpr std::array<Tool, 11> grid{
    Tool::select,          Tool::text, Tool::line,       Tool::rect,    Tool::filledRect,   Tool::roundRect,
    Tool::filledRoundRect, Tool::oval, Tool::filledOval, Tool::polygon, Tool::filledPolygon};

constexpr std::array<Tool, 3> sticker{Tool::lasso, Tool::select, Tool::text};

} // namespace

std::optional<Tool> toolFromRaw(std::int64_t raw) {
    // The sign is checked before the cast to an unsigned index, where -1 would become huge.
    if (raw < 0 || raw >= std::int64_t(all.size())) return std::nullopt;
    return all[std::size_t(raw)];
}

std::span<const Tool> allTools() {
    return all;
}

std::span<const Tool> gridTools() {
    return grid;
}

std::span<const Tool> stickerTools() {
    return sticker;
}

// Searches the same array that gridTools hands out, so the list and the test cannot disagree.
bool isGridTool(Tool tool) {
    return std::ranges::find(grid, tool) != grid.end();
}

bool isStickerTool(Tool tool) {
    return std::ranges::find(sticker, tool) != sticker.end();
}

} // namespace quillop
