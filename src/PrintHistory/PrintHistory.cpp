#include "PrintHistory/PrintHistory.h"

#include "PrintHistory/HistoryEntryJson.h"
#include "PrintHistory/RowPng.h"
#include "PrintHistory/StoreDates.h"
#include "PrintHistory/UuidHash.h"
#include "PrinterProtocol/UUIDText.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace quillop {

std::string digestHex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

PrintHistory::PrintHistory(QString folder, Clock& clock, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), clock_(clock), index_(QDir(folder_).filePath("history.json")) {
    load();
}

void PrintHistory::load() {
    // A folder that cannot be made shows up as failed reads and writes, each ignored in its turn.
    QDir().mkpath(folder_);
    const std::vector<HistoryEntry> decoded = index_.load<HistoryEntry>(decodeHistoryEntry);

    std::vector<HistoryEntry> kept;
    std::unordered_map<std::string, std::size_t> positionOfDigest;
    std::unordered_set<QUuid, UuidHash> keptIds;
    for (const HistoryEntry& entry : decoded) {
        // A second record of the same identifier shares the kept entry's PNG file: drop only the record.
        if (keptIds.contains(entry.id)) continue;
        const std::optional<QByteArray> png = readSmallFile(pngPath(entry.id), maxRowPngBytes);
        if (!png) {
            // A picture that is there but cannot be read back (larger than the bound, unreadable) makes no entry
            // to show; its record goes aside with the index as it is, so that nothing the user printed is lost
            // without a trace, and the copy names the picture, which therefore stays.
            if (QFileInfo::exists(pngPath(entry.id))) index_.keepAsideAtNextSave();
            continue;
        }
        std::string digest = digestHex(*png);
        if (auto found = positionOfDigest.find(digest); found != positionOfDigest.end()) {
            // The same picture twice: the earlier entry takes the later one's count.
            HistoryEntry& into = kept[found->second];
            const std::int64_t sum = into.printCount() + entry.printCount();
            into.times = sum < 2 ? std::nullopt : std::optional(sum);
            QFile::remove(pngPath(entry.id));
            continue;
        }
        positionOfDigest.emplace(digest, kept.size());
        keptIds.insert(entry.id);
        digests_[entry.id] = std::move(digest);
        kept.push_back(entry);
    }
    entries_ = std::move(kept);
    countUnnamed(decoded);
    if (entries_.size() < decoded.size()) save();
}

void PrintHistory::countUnnamed(const std::vector<HistoryEntry>& named) const {
    // A picture that no entry names stays: the index may be one restored from a backup (older than the pictures of
    // the prints since), cut short or damaged, and the pictures are the user's prints. Pictures go only with their
    // entries, by the user, the cap or a merge, and a print's own picture with the record that failed to name it.
    std::unordered_set<QString> names;
    for (const HistoryEntry& entry : named) names.insert(QString::fromStdString(uuidText(entry.id) + ".png"));
    static const QRegularExpression printName("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$");
    int unnamed = 0;
    for (const QString& file : QDir(folder_).entryList({"*.png"}, QDir::Files))
        if (printName.match(file).hasMatch() && !names.contains(file)) ++unnamed;
    if (unnamed > 0)
        qInfo().noquote() << QStringLiteral("History keeps %1 %2 that no entry of its index %3 names")
                                 .arg(unnamed)
                                 .arg(unnamed == 1 ? "picture" : "pictures", QDir::toNativeSeparators(index_.path()));
}

QString PrintHistory::pngPath(const QUuid& id) const {
    return QDir(folder_).filePath(QString::fromStdString(uuidText(id) + ".png"));
}

QUrl PrintHistory::pngURL(const QUuid& id) const {
    return QUrl::fromLocalFile(pngPath(id));
}

std::int64_t PrintHistory::totalBytes() const {
    return std::accumulate(entries_.begin(), entries_.end(), std::int64_t(0),
                           [](std::int64_t sum, const HistoryEntry& entry) { return sum + entry.bytes; });
}

std::optional<std::vector<Scanline>> PrintHistory::rows(const HistoryEntry& entry) const {
    return rowsFromPngFile(pngPath(entry.id));
}

void PrintHistory::setEntries(std::vector<HistoryEntry> entries) {
    if (entries == entries_) return;
    entries_ = std::move(entries);
    emit entriesChanged();
}

void PrintHistory::setDigest(const QUuid& id, std::string digest) {
    auto [it, inserted] = digests_.try_emplace(id, digest);
    if (!inserted) {
        if (it->second == digest) return;
        it->second = std::move(digest);
    }
    emit digestsChanged();
}

std::optional<HistoryEntry> PrintHistory::record(const PrintJob& job, const HistoryEntry::Outcome& outcome,
                                                 const std::optional<HistoryEntry::Printer>& printer, Date date) {
    std::variant<HistoryEntry, std::string> made = recordEntry(job, outcome, printer, date);
    if (auto* entry = std::get_if<HistoryEntry>(&made)) return std::move(*entry);
    return std::nullopt;
}

std::variant<HistoryEntry, std::string> PrintHistory::recordEntry(const PrintJob& job,
                                                                  const HistoryEntry::Outcome& outcome,
                                                                  const std::optional<HistoryEntry::Printer>& printer,
                                                                  Date date) {
    const std::optional<QByteArray> png = rowPng(job.rows);
    if (!png) return std::string("its picture couldn't be made.");
    const std::string digest = digestHex(*png);

    std::vector<HistoryEntry> entries = entries_;
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const HistoryEntry& entry) {
        const auto known = digests_.find(entry.id);
        return known != digests_.end() && known->second == digest;
    });
    const bool seen = found != entries.end();

    std::optional<std::string> sender;
    if (job.sender) sender = PrintJob::boundedText(*job.sender);
    HistoryEntry entry{seen ? found->id : QUuid::createUuid(),
                       wholeSeconds(date),
                       PrintJob::boundedText(job.title),
                       job.source,
                       std::move(sender),
                       std::int64_t(job.rows.size()),
                       std::int64_t(png->size()),
                       outcome,
                       printer,
                       seen ? std::optional(found->printCount() + 1) : std::nullopt};

    if (!seen) {
        const FileWrite written = writeFileAtomically(pngPath(entry.id), *png);
        if (!written.written()) return written.failure + ".";
    } else {
        // Same bytes: the PNG file and its digest stay as they are.
        entries.erase(found);
    }
    entries.insert(entries.begin(), entry);

    std::vector<HistoryEntry> dropped;
    while (entries.size() > limit) {
        dropped.push_back(std::move(entries.back()));
        entries.pop_back();
    }
    // The index on disk first: until it names the entry, nothing in memory changes, and a picture written for
    // an entry that could not be saved goes again.
    if (const FileWrite saved = saveIndex(entries); !saved.written()) {
        if (!seen) QFile::remove(pngPath(entry.id));
        return saved.failure + ".";
    }
    if (!seen) setDigest(entry.id, digest);
    setEntries(std::move(entries));
    for (const HistoryEntry& old : dropped) removeFiles(old);
    return entry;
}

void PrintHistory::deleteEntry(const QUuid& id) {
    deleteEntries({id});
}

void PrintHistory::deleteEntries(const std::set<QUuid>& ids) {
    std::vector<HistoryEntry> kept, removed;
    for (const HistoryEntry& entry : entries_) (ids.contains(entry.id) ? removed : kept).push_back(entry);
    if (removed.empty()) return;
    setEntries(std::move(kept));
    for (const HistoryEntry& entry : removed) removeFiles(entry);
    save();
}

void PrintHistory::clear() {
    const std::vector<HistoryEntry> removed = entries_;
    for (const HistoryEntry& entry : removed) removeFiles(entry);
    setEntries({});
    save();
}

void PrintHistory::removeFiles(const HistoryEntry& entry) {
    QFile::remove(pngPath(entry.id));
    if (digests_.erase(entry.id)) emit digestsChanged();
}

FileWrite PrintHistory::save() {
    return saveIndex(entries_);
}

FileWrite PrintHistory::saveIndex(const std::vector<HistoryEntry>& entries) {
    QJsonArray array;
    for (const HistoryEntry& entry : entries) array.append(toJson(entry));
    return index_.save(array);
}

} // namespace quillop
