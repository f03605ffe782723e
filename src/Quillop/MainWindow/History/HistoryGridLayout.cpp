/*
 * Computes the grid's geometry by arithmetic alone. The constructor fixes the columns, rows and
 * left edge, and the other methods derive rectangles, hit tests and visible ranges from them, with
 * indices running left to right, row by row.
 */
#include "Quillop/MainWindow/History/HistoryGridLayout.h"

#include <algorithm>

namespace quillop {

HistoryGridLayout::HistoryGridLayout(int viewWidth, int count, QSize tile) : tile(tile), count(count) {
    const int room = viewWidth - 2 * padding;
    // The added spacing pays for the gap the last column lacks. A view 700 wide with tiles 200
    // wide has 668 of room, so 684 / 216 gives 3 columns, 632 wide, starting at 34. At least one
    // column keeps the divisions by columns valid.
    columns = std::max(1, (room + columnSpacing) / (tile.width() + columnSpacing));
    rows = (count + columns - 1) / columns;
    const int gridWidth = columns * tile.width() + (columns - 1) * columnSpacing;
    left = std::max(padding, (viewWidth - gridWidth) / 2);
}

int HistoryGridLayout::height() const {
    if (rows == 0) return 2 * padding;
    return 2 * padding + rows * tile.height() + (rows - 1) * rowSpacing;
}

QRect HistoryGridLayout::tileRect(int index) const {
    const int row = index / columns, column = index % columns;
    return QRect(left + column * (tile.width() + columnSpacing), padding + row * (tile.height() + rowSpacing),
                 tile.width(), tile.height());
}

int HistoryGridLayout::tileAt(QPoint point) const {
    if (point.x() < left || point.y() < padding) return -1;
    const int column = (point.x() - left) / (tile.width() + columnSpacing);
    const int row = (point.y() - padding) / (tile.height() + rowSpacing);
    if (column >= columns) return -1;
    const int index = row * columns + column;
    // Rejects the empty places of a short last row and the gaps to the right of and below a tile.
    if (index >= count || !tileRect(index).contains(point)) return -1;
    return index;
}

std::pair<int, int> HistoryGridLayout::tilesIn(int top, int bottom) const {
    const int pitch = tile.height() + rowSpacing;
    // The first row whose bottom lies below the band's top, and the rows that begin above its bottom.
    const int aboveTop = top - padding - tile.height();
    // The sign is tested first because integer division rounds towards zero.
    const int firstRow = aboveTop < 0 ? 0 : aboveTop / pitch + 1;
    const int lastRow = std::max(0, (bottom - padding + pitch - 1) / pitch);
    const int first = std::min(count, firstRow * columns);
    const int last = std::min(count, lastRow * columns);
    return {first, std::max(first, last)};
}

} // namespace quillop
