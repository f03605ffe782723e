#pragma once

#include "PrintHistory/HistoryEntry.h"
#include "PrintHistory/UuidHash.h"
#include "Quillop/MainWindow/History/HistoryGridLayout.h"
#include "Quillop/MainWindow/History/HistoryThumbnails.h"
#include "Quillop/MainWindow/History/HistoryTile.h"

#include <QAbstractScrollArea>
#include <QUuid>

#include <functional>
#include <unordered_set>
#include <vector>

namespace quillop {

class PrintHistory;

// The History page's grid of tiles in a vertical scroll view. It draws only the tiles in sight and loads their
// pictures as they come into view. Clicks, the context menu and the keys go to the page through the callbacks;
// the grid itself changes nothing. It takes the keyboard when a tile is clicked, and draws no focus ring.
class HistoryGrid final : public QAbstractScrollArea {
public:
    using Picked = std::unordered_set<QUuid, UuidHash>;

    explicit HistoryGrid(const PrintHistory& history, QWidget* parent = nullptr);

    // The tiles, in order; relays them out.
    void setEntries(std::vector<HistoryEntry> entries);
    const std::vector<HistoryEntry>& entries() const { return entries_; }
    template <typename Set> void setPicked(const Set& picked) {
        picked_.clear();
        for (const QUuid& id : picked) picked_.insert(id);
        viewport()->update();
    }

    // A click on a tile, with Ctrl (standing for Command) and Shift as the click held them.
    std::function<void(const HistoryEntry& entry, bool command, bool shift)> onClick;
    // A click on the padded grid outside every tile.
    std::function<void()> onEmptyClick;
    std::function<void(const HistoryEntry& entry, QPoint globalPosition)> onMenu;
    // Delete or Backspace, and Ctrl+A, while the grid has the keyboard.
    std::function<void()> onDelete;
    std::function<void()> onSelectAll;

    HistoryGridLayout layout() const;
    // A tile's place in the viewport, at the current scroll position.
    QRect tileRect(int index) const;
    const HistoryTile::Fonts& fonts() const { return fonts_; }
    HistoryThumbnails& thumbnails() { return thumbnails_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();
    // Asks for the pictures of the tiles in sight.
    void loadInSight();
    int tileAtViewport(QPoint point) const;
    static bool isGridKey(const QKeyEvent& key);

    const PrintHistory& history_;
    std::vector<HistoryEntry> entries_;
    Picked picked_;
    HistoryTile::Fonts fonts_;
    HistoryThumbnails thumbnails_;
    // The tiles last asked for, and whether the tiles changed since.
    std::pair<int, int> inSight_{0, 0};
    bool entriesChanged_ = true;
};

} // namespace quillop
