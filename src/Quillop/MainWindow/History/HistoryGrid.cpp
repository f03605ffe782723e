/*
 * Shows the history entries as a scrolling grid of tiles that it paints itself, without a widget
 * for each tile. Positions come from a layout in content coordinates; the scroll bar's value
 * converts between those and the viewport's. New entries, a resize or a font change lead to
 * `relayout`, which sets the scroll range and asks for the thumbnails in sight; each one that
 * arrives repaints its tile. Clicks, menus and keys are only reported through callbacks, any of
 * which may be unset, and the grid changes neither the selection nor the history itself.
 */
#include "Quillop/MainWindow/History/HistoryGrid.h"

#include "PrintHistory/PrintHistory.h"
#include "Quillop/MainWindow/History/HistoryTexts.h"
#include "Quillop/Shell/StatusItemLook.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <chrono>
#include <set>

namespace quillop {

namespace {
// The width is fixed, while the height depends on the fonts, so a font change moves every row
// below the first.
QSize tileSize(const HistoryTile::Fonts& fonts) {
    return QSize(HistoryTile::width, HistoryTile::height(fonts));
}
} // namespace

HistoryGrid::HistoryGrid(const PrintHistory& history, QWidget* parent)
    : QAbstractScrollArea(parent), history_(history), fonts_(font()),
      thumbnails_(HistoryTile::width, HistoryTile::pictureHeight) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Focus comes from a click on a tile only: a click on the space between the tiles leaves it where it is.
    setFocusPolicy(Qt::TabFocus);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setMouseTracking(false);
    // Thumbnails arrive later and are known by id, not index, because the entries may have been
    // replaced meanwhile. An id no longer in the list matches nothing and is ignored.
    connect(&thumbnails_, &HistoryThumbnails::loaded, this, [this](const QUuid& id) {
        for (int index = 0; index < int(entries_.size()); ++index)
            if (entries_[std::size_t(index)].id == id) viewport()->update(tileRect(index));
    });
}

void HistoryGrid::setEntries(std::vector<HistoryEntry> entries) {
    entries_ = std::move(entries);
    std::set<QUuid> ids;
    for (const HistoryEntry& entry : entries_) ids.insert(entry.id);
    thumbnails_.keepOnly(ids);
    // The range of indices in sight may be the same as before, say 0 to 12, while other entries
    // now stand there. The flag makes `loadInSight` ask again all the same.
    entriesChanged_ = true;
    relayout();
}

HistoryGridLayout HistoryGrid::layout() const {
    // Worked out afresh on each call from the viewport's width, the entry count and the fonts, so
    // there is no stored layout that could fall out of date.
    return HistoryGridLayout(viewport()->width(), int(entries_.size()), tileSize(fonts_));
}

QRect HistoryGrid::tileRect(int index) const {
    // From content to viewport coordinates: a tile at y 500 in the content, scrolled by 300, is at
    // y 200 in the viewport.
    return layout().tileRect(index).translated(0, -verticalScrollBar()->value());
}

QSize HistoryGrid::sizeHint() const {
    // Wide enough for five tiles: one with the padding on both sides, and four more with 16 pixels
    // each.
    return QSize(HistoryTile::width + 2 * HistoryGridLayout::padding + 4 * (HistoryTile::width + 16), 400);
}

QSize HistoryGrid::minimumSizeHint() const {
    // One column and its padding.
    return QSize(HistoryTile::width + 2 * HistoryGridLayout::padding, 200);
}

void HistoryGrid::relayout() {
    const HistoryGridLayout grid = layout();
    QScrollBar& bar = *verticalScrollBar();
    // Content 1000 high in a viewport of 400 scrolls from 0 to 600; content that fits gives 0, not
    // a negative maximum. `setRange` also pulls the current value into the new range, so
    // `loadInSight` has to come after it.
    bar.setRange(0, std::max(0, grid.height() - viewport()->height()));
    bar.setPageStep(viewport()->height());
    bar.setSingleStep(24);
    viewport()->update();
    loadInSight();
}

void HistoryGrid::loadInSight() {
    const int top = verticalScrollBar()->value();
    const auto range = layout().tilesIn(top, top + viewport()->height());
    // Most scroll steps bring no new tile into view.
    if (range == inSight_ && !entriesChanged_) return;
    // Remembered together with clearing the flag, so that the same tiles are not asked for again
    // until the range or the entries change.
    inSight_ = range;
    entriesChanged_ = false;
    const auto [first, last] = range;
    std::vector<std::pair<QUuid, QString>> inSight;
    // `last` is one past the final tile, so an empty range asks for nothing.
    for (int index = first; index < last; ++index) {
        const QUuid& id = entries_[std::size_t(index)].id;
        inSight.emplace_back(id, history_.pngURL(id).toLocalFile());
    }
    thumbnails_.want(inSight, devicePixelRatioF());
}

void HistoryGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const int top = verticalScrollBar()->value();
    const HistoryGridLayout grid = layout();
    // The ring reaches a little outside the tiles.
    const int ring = HistoryTile::ringWidth;
    // `tilesIn` takes content coordinates and an end that is one past the last pixel, while
    // `QRect::bottom()` is the last pixel itself, hence the + 1. A dirty rect from 0 to 99
    // scrolled by 300 becomes 300 to 400, before the ring is added on both sides.
    const auto [first, last] = grid.tilesIn(dirty.top() + top - ring, dirty.bottom() + top + 1 + ring);
    // Taken once, so that all tiles of one paint give their dates relative to the same moment.
    const Date now = std::chrono::system_clock::now();
    const QPalette& colors = palette();
    for (int index = first; index < last; ++index) {
        const QRect tile = grid.tileRect(index).translated(0, -top);
        // The range was chosen by height alone; this leaves out tiles that lie beside the dirty
        // area.
        if (!dirty.intersects(tile.adjusted(-ring, -ring, ring, ring))) continue;
        const HistoryEntry& entry = entries_[std::size_t(index)];
        HistoryTile::paint(painter, tile.topLeft(), entry, thumbnails_.picture(entry.id), picked_.contains(entry.id),
                           fonts_, colors, relativeDate(entry.date, now));
    }
}

void HistoryGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void HistoryGrid::scrollContentsBy(int dx, int dy) {
    // Moves the pixels already drawn, so only the strip that comes into view is painted. The
    // scroll bar has its new value by now, which `loadInSight` relies on.
    viewport()->scroll(dx, dy);
    loadInSight();
}

int HistoryGrid::tileAtViewport(QPoint point) const {
    return layout().tileAt(point + QPoint(0, verticalScrollBar()->value()));
}

void HistoryGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    const int index = tileAtViewport(at);
    if (index >= 0) {
        // Focus comes before the callback, so that Delete and Select All reach the grid after a
        // click.
        setFocus(Qt::MouseFocusReason);
        // Ctrl stands for the Command key of the original platform.
        const Qt::KeyboardModifiers held = event->modifiers();
        if (onClick)
            onClick(entries_[std::size_t(index)], held.testFlag(Qt::ControlModifier), held.testFlag(Qt::ShiftModifier));
        return;
    }
    // Only the padded grid takes clicks, not the empty view below it.
    if (at.y() + verticalScrollBar()->value() < layout().height() && onEmptyClick) onEmptyClick();
}

void HistoryGrid::contextMenuEvent(QContextMenuEvent* event) {
    const int index = tileAtViewport(viewport()->mapFrom(this, event->pos()));
    if (index < 0 || !onMenu) return;
    onMenu(entries_[std::size_t(index)], event->globalPos());
}

// Has to name the same keys that `keyPressEvent` handles: a key missing here could be taken by a
// window shortcut first.
bool HistoryGrid::isGridKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Delete || key.key() == Qt::Key_Backspace || key.matches(QKeySequence::SelectAll);
}

void HistoryGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::SelectAll)) {
        if (onSelectAll) onSelectAll();
        return;
    }
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        if (onDelete) onDelete();
        return;
    }
    // Other keys, such as the arrows and Page Up and Down, keep the scroll area's own behaviour.
    QAbstractScrollArea::keyPressEvent(event);
}

bool HistoryGrid::event(QEvent* event) {
    // The grid's keys go to the grid before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride && isGridKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which then
        // arrives in `keyPressEvent`.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

bool HistoryGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = tileAtViewport(help->pos());
        if (index < 0) {
            QToolTip::hideText();
            return true;
        }
        const HistoryEntry& entry = entries_[std::size_t(index)];
        // The badge rects are relative to the tile's corner, so the pointer's position is
        // converted first. A badge is dereferenced only when its rect contains the point, which
        // relies on the rect being empty for an entry without one.
        const QPoint inTile = help->pos() - tileRect(index).topLeft();
        std::string tip = helpText(entry);
        if (HistoryTile::countBadgeRect(entry, fonts_).contains(inTile))
            tip = countBadge(entry)->toolTip;
        else if (HistoryTile::outcomeBadgeRect(entry, fonts_).contains(inTile))
            tip = outcomeBadge(entry)->toolTip;
        // Titles and senders came from outside: never read as rich text.
        QToolTip::showText(help->globalPos(), trayToolTip(tip), viewport(), tileRect(index));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void HistoryGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The fonts are kept as a member and set the tile height, so they must be renewed before
        // `relayout` measures the grid.
        fonts_ = HistoryTile::Fonts(font());
        entriesChanged_ = true;
        relayout();
    }
    QAbstractScrollArea::changeEvent(event);
}

} // namespace quillop
