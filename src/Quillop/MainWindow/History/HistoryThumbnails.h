#pragma once

#include "Runtime/WorkPool.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUuid>

#include <deque>
#include <functional>
#include <map>
#include <set>

namespace quillop {

// The pictures of the History grid's tiles, read from the prints' PNG files away from the main thread: a print
// can be thousands of rows long, and a hundred of them decoded on the main thread would stall the window. Each
// picture is kept as the tile shows it, the top of the print scaled to the tile's width on its white picture area, and
// only while its print is in the grid. Loads start for the tiles in sight; a tile that leaves the view before its load
// started is not loaded.
class HistoryThumbnails final : public QObject {
    Q_OBJECT
public:
    // `width` and `height` in logical pixels: the picture area of a tile.
    HistoryThumbnails(int width, int height, QObject* parent = nullptr);
    ~HistoryThumbnails() override;

    // The picture of a print, null until it has loaded or when its file can't be read as a picture.
    QImage picture(const QUuid& id) const;
    bool isLoaded(const QUuid& id) const { return loaded_.contains(id); }

    // The tiles now in sight, with their files, at the screen's pixel ratio: those not yet loaded are loaded,
    // in this order; the loads waiting for tiles no longer in sight are dropped.
    void want(const std::vector<std::pair<QUuid, QString>>& inSight, qreal pixelRatio);
    // Forgets the pictures of prints that left the grid.
    void keepOnly(const std::set<QUuid>& ids);
    // Waits for the loads under way (tests and benchmarks).
    void waitForLoads();

    // The corner radius of the picture area.
    static constexpr double cornerRadius = 4;

    // Reads the top of the print that a tile shows and scales it to the tile's width, on white in the rounded
    // picture area; null when the file can't be read as a picture or is empty.
    static QImage load(const QString& path, int width, int height, qreal pixelRatio);

signals:
    // A picture arrived; the tile showing it paints again.
    void loaded(const QUuid& id);

private:
    // Two loads at a time: enough to fill a screen of tiles quickly, and a core left for the window.
    static constexpr int loadThreads = 2;

    void startNext();
    void arrived(const QUuid& id, const QImage& picture);

    int width_;
    int height_;
    qreal ratio_ = 1;
    WorkPool pool_{loadThreads};
    std::deque<std::pair<QUuid, QString>> waiting_;
    std::set<QUuid> running_;
    std::map<QUuid, QImage> loaded_;
};

} // namespace quillop
