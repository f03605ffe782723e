#include "PrintHistory/PinBoard.h"

#include "PrintHistory/PinJson.h"
#include "PrintHistory/RowPng.h"
#include "PrintHistory/StoreDates.h"
#include "PrinterProtocol/UUIDText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <algorithm>

namespace quillop {

PinBoard::PinBoard(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), index_(QDir(folder_).filePath("pins.json")) {
    // A folder that cannot be made shows up as failed reads and writes, each ignored in its turn.
    QDir().mkpath(folder_);
    std::vector<Pin> loaded = index_.load<Pin>(decodePin);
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

void PinBoard::save() {
    // A failed write leaves the board in memory, where its pins are on the screen, ahead of the file until the
    // next save.
    saveIndex(pins_);
}

FileWrite PinBoard::saveIndex(const std::vector<Pin>& pins) {
    QJsonArray array;
    for (const Pin& pin : pins) array.append(toJson(pin));
    return index_.save(array);
}

} // namespace quillop
