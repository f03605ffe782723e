#pragma once

#include "PrintHistory/HistoryEntry.h"
#include "Quillop/MainWindow/History/HistoryTexts.h"

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <map>
#include <string>

#include <optional>

class QPainter;

namespace quillop {

// One cell of the History grid: the top of the print's picture on white with a thin border, the count and
// outcome badges on it, the accent ring while it is picked, and under it the source symbol with the title and
// how long ago it was printed. The tile only draws; the grid handles clicks, menus and keys.
namespace HistoryTile {

constexpr int width = 132;
constexpr int pictureHeight = 164;
constexpr int spacing = 4;
constexpr int cornerRadius = 4;
// The ring lies this far outside the picture, and is as wide.
constexpr int ringWidth = 3;

// The fonts the tile writes with, made from the page's font.
struct Fonts {
    QFont caption;
    QFont date;
    QFont badge;
    explicit Fonts(const QFont& body);
    // The source symbols, drawn once for each size and colour.
    const QPixmap& symbol(const std::string& name, int side, qreal ratio, const QColor& color) const;

private:
    mutable std::map<QString, QPixmap> symbols_;
};

// The tile's height for its fonts: the picture, the caption row and the date line.
int height(const Fonts& fonts);

// The rows of the picture that the tile shows at most: a taller print is cut off at the bottom of the picture.
int shownRows(int pictureWidth);

// Where the badges stand in a tile whose top-left corner is at the origin; empty rectangles when the entry has
// no such badge. The grid shows their tooltips there.
QRect countBadgeRect(const HistoryEntry& entry, const Fonts& fonts);
QRect outcomeBadgeRect(const HistoryEntry& entry, const Fonts& fonts);

// Draws the tile with its top-left corner at `origin`. `picture` is the whole picture area as the thumbnails make
// it (at the painter's pixel ratio); null while it loads or when the print can't be read.
void paint(QPainter& painter, QPoint origin, const HistoryEntry& entry, const QImage& picture, bool isSelected,
           const Fonts& fonts, const QPalette& palette, const std::string& dateText);

} // namespace HistoryTile

} // namespace quillop
