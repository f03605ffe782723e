#pragma once

#include "PrintHistory/Pin.h"
#include "PrintHistory/ScreenGeometry.h"
#include "PrintHistory/StoreIndexFile.h"
#include "PrintRendering/PrintJob.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace quillop {

// The prints pinned to the desktop: "pins.json" in the board's folder, in the order of pinning, with one PNG
// file per pin; and the geometry that places pins on the screens. Bound to the main thread. A new pin is written
// before `pin` returns. A move, a turn or an unpin is written on the work pool, as a pin's drop comes while its
// swing still animates and a write that goes to the disk can hold a frame up by tens of milliseconds: in order,
// the newest board only when several wait, and before a new pin is written or the board ends.
class PinBoard : public QObject {
    Q_OBJECT

public:
    // Where new pins cascade from the top right corner of a screen.
    static constexpr double margin = 24;
    static constexpr double step = 28;
    static constexpr int cascade = 8;

    // Loads the board kept in `folder` (a local path), creating the folder when it is missing.
    explicit PinBoard(QString folder, QObject* parent = nullptr);
    ~PinBoard() override;

    const QString& folder() const { return folder_; }
    // Newest last. Observed through pinsChanged.
    const std::vector<Pin>& pins() const { return pins_; }

    // Stores a print as a new pin; none when its picture or the index could not be made or written, and then
    // nothing changed.
    std::optional<Pin> pin(const PrintJob& job, Date date, ScreenPoint anchor);
    // A job that prints the pin again; none when its picture cannot be read back.
    std::optional<PrintJob> job(const Pin& pin) const;
    void move(const QUuid& id, ScreenPoint anchor);
    // Adds a signed number of quarter turns, keeping two bits.
    void turn(const QUuid& id, std::int64_t quarterTurns);
    void unpin(const QUuid& id);
    // Writes the board on the work pool.
    void save();
    // Writes now what waits to be written, once a write already under way is done.
    void waitForWrites();

    QUrl pngURL(const QUuid& id) const;

    // Where a new pin goes that was not dropped anywhere: the n-th place of the cascade on `visibleFrame`.
    static ScreenPoint defaultAnchor(std::int64_t n, ScreenSize panel, const ScreenRect& visibleFrame);
    // The anchor moved so that a panel of this size, hanging from it, lies within the frame.
    static ScreenPoint clamp(ScreenPoint anchor, ScreenSize panel, const ScreenRect& frame);
    // The frame a point belongs to: the first that holds it, else the nearest; none for no frames.
    static std::optional<std::size_t> screenIndex(const std::vector<ScreenRect>& frames, ScreenPoint point);

signals:
    void pinsChanged();

private:
    QString pngPath(const QUuid& id) const;
    void setPins(std::vector<Pin> pins);
    Pin* find(const QUuid& id);
    // Writes these pins now, in place of any that wait to be written.
    FileWrite saveIndex(const std::vector<Pin>& pins);

    struct IndexWrites;

    QString folder_;
    // Shared with the write under way on the work pool.
    std::shared_ptr<IndexWrites> writes_;
    std::vector<Pin> pins_;
};

} // namespace quillop
