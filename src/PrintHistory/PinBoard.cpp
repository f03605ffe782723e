#include "PrintHistory/PinBoard.h"

#include "PrintHistory/PinJson.h"
#include "PrintHistory/RowPng.h"
#include "PrintHistory/StoreDates.h"
#include "PrinterProtocol/UUIDText.h"
#include "Runtime/WorkPool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QThreadPool>

#include <algorithm>
#include <mutex>

namespace quillop {

namespace {

QJsonArray indexArray(const std::vector<Pin>& pins) {
    QJsonArray array;
    for (const Pin& pin : pins) array.append(toJson(pin));
    return array;
}

} // namespace

struct PinBoard::IndexWrites {
    explicit IndexWrites(QString path) : index(std::move(path)) {}

    // Held while the index is written; taken before `queueLock` where both are.
    std::mutex fileLock;
    StoreIndexFile index;
    // Held only for a moment, so that the main thread never waits for the disk to hand a board on.
    std::mutex queueLock;
    // The newest board not yet written.
    std::optional<QJsonArray> waiting;
    // A task of the work pool is on its way to write what waits.
    bool queued = false;

    // Writes what waits, until nothing does; on the work pool.
    void writeWaiting() {
        for (;;) {
            const std::lock_guard file(fileLock);
            std::optional<QJsonArray> next;
            {
                const std::lock_guard queue(queueLock);
                next.swap(waiting);
                if (!next) {
                    queued = false;
                    return;
                }
            }
            // A failed write leaves the board in memory, where its pins are on the screen, ahead of the file until
            // the next save.
            index.save(*next);
        }
    }

    // Takes what waits to be written, which the task on its way then finds gone.
    std::optional<QJsonArray> takeWaiting() {
        const std::lock_guard queue(queueLock);
        std::optional<QJsonArray> taken;
        taken.swap(waiting);
        return taken;
    }
};

PinBoard::PinBoard(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)),
      writes_(std::make_shared<IndexWrites>(QDir(folder_).filePath("pins.json"))) {
    // A folder that cannot be made shows up as failed reads and writes, each ignored in its turn.
    QDir().mkpath(folder_);
    std::vector<Pin> loaded = writes_->index.load<Pin>(decodePin);
    // A pin whose picture has gone cannot be shown; the index keeps listing it until the next change.
    std::erase_if(loaded, [&](const Pin& pin) { return !QFile::exists(pngPath(pin.id)); });
    pins_ = std::move(loaded);
}

QString PinBoard::pngPath(const QUuid& id) const {
    return QDir(folder_).filePath(QString::fromStdString(uuidText(id) + ".png"));
}

QUrl PinBoard::pngURL(const QUuid& id) const {
    return QUrl::fromLocalFile(pngPath(id));
}

void PinBoard::setPins(std::vector<Pin> pins) {
    if (pins == pins_) return;
    pins_ = std::move(pins);
    emit pinsChanged();
}

Pin* PinBoard::find(const QUuid& id) {
    auto it = std::find_if(pins_.begin(), pins_.end(), [&](const Pin& pin) { return pin.id == id; });
    return it == pins_.end() ? nullptr : &*it;
}

std::optional<Pin> PinBoard::pin(const PrintJob& job, Date date, ScreenPoint anchor) {
    const std::optional<QByteArray> png = rowPng(job.rows);
    if (!png) return std::nullopt;
    Pin pin{QUuid::createUuid(), job.title, job.sender, wholeSeconds(date), std::int64_t(job.rows.size()), anchor, 0};
    if (!writeFileAtomically(pngPath(pin.id), *png).written()) return std::nullopt;
    std::vector<Pin> pins = pins_;
    pins.push_back(pin);
    // A pin that the index does not name would be gone at the next start: it is not made, and its picture goes.
    if (!saveIndex(pins).written()) {
        QFile::remove(pngPath(pin.id));
        return std::nullopt;
    }
    setPins(std::move(pins));
    return pin;
}

std::optional<PrintJob> PinBoard::job(const Pin& pin) const {
    std::optional<std::vector<Scanline>> rows = rowsFromPngFile(pngPath(pin.id));
    if (!rows) return std::nullopt;
    return PrintJob{pin.title, std::move(*rows), PrintSource::menu, pin.sender, std::nullopt};
}

void PinBoard::move(const QUuid& id, ScreenPoint anchor) {
    const Pin* found = find(id);
    if (!found || found->anchor == anchor) return;
    std::vector<Pin> pins = pins_;
    pins[std::size_t(found - pins_.data())].anchor = anchor;
    setPins(std::move(pins));
    save();
}

void PinBoard::turn(const QUuid& id, std::int64_t quarterTurns) {
    const Pin* found = find(id);
    if (!found) return;
    std::vector<Pin> pins = pins_;
    Pin& turned = pins[std::size_t(found - pins_.data())];
    // Two's-complement sum in unsigned arithmetic, which cannot overflow.
    turned.turns = std::int64_t((std::uint64_t(turned.turns) + std::uint64_t(quarterTurns)) & 3u);
    setPins(std::move(pins));
    // Saved even when a whole number of rounds left the pin as it was.
    save();
}

void PinBoard::unpin(const QUuid& id) {
    const Pin* found = find(id);
    if (!found) return;
    std::vector<Pin> pins = pins_;
    pins.erase(pins.begin() + (found - pins_.data()));
    setPins(std::move(pins));
    QFile::remove(pngPath(id));
    save();
}

PinBoard::~PinBoard() {
    // Nothing the user did is lost as the application ends.
    waitForWrites();
}

void PinBoard::save() {
    const std::lock_guard queue(writes_->queueLock);
    writes_->waiting = indexArray(pins_);
    if (writes_->queued) return;
    writes_->queued = true;
    workPool().start([writes = writes_] { writes->writeWaiting(); });
}

void PinBoard::waitForWrites() {
    const std::lock_guard file(writes_->fileLock);
    if (std::optional<QJsonArray> waiting = writes_->takeWaiting()) writes_->index.save(*waiting);
}

FileWrite PinBoard::saveIndex(const std::vector<Pin>& pins) {
    const std::lock_guard file(writes_->fileLock);
    FileWrite written = writes_->index.save(indexArray(pins));
    // What waits is older than these pins; when they could not be written, it still goes as it would have.
    if (written.written()) writes_->takeWaiting();
    return written;
}

} // namespace quillop
