#pragma once

#include <QRect>
#include <QSize>

namespace quillop {

// Where the History grid puts its tiles: as many columns of the tile's width as fit beside one another with
// 16 points between them (never wider), centred, rows 18 points apart, the whole padded by 16 on every side.
struct HistoryGridLayout {
    static constexpr int padding = 16;
    static constexpr int columnSpacing = 16;
    static constexpr int rowSpacing = 18;

    HistoryGridLayout(int viewWidth, int count, QSize tile);

    int columns = 1;
    int rows = 0;
    // The left edge of the first column.
    int left = padding;
    QSize tile;
    int count = 0;

    // The height of the padded grid: the area that takes clicks.
    int height() const;
    QRect tileRect(int index) const;
    // The tile under a point of the grid, or -1 for the space between and around the tiles.
    int tileAt(QPoint point) const;
    // The tiles that a band of the grid touches, as [first, last); first == last when none.
    std::pair<int, int> tilesIn(int top, int bottom) const;
};

} // namespace quillop
