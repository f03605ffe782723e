#pragma once

#include "PrintHistory/HistoryEntry.h"
#include "PrintHistory/StoreIndexFile.h"
#include "PrintRendering/PrintJob.h"
#include "PrintRendering/PrintSource.h"
#include "Runtime/Clock.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace quillop {

// The record of every print: "history.json" in the store's folder with one PNG file per entry, newest first,
// at most `limit` entries. A print whose picture equals a kept entry's takes that entry's place at the front
// with its count raised. Bound to the main thread; every change is written before the operation returns.
class PrintHistory : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t limit = 100;

    // Sends the print on its own; returning means sent, throwing means the print failed with that error.
    using SendStep = std::function<QCoro::Task<void>()>;

    // Loads the history kept in `folder` (a local path), creating the folder when it is missing. The dates of
    // the prints it records come from `clock`, which must outlive the store.
    PrintHistory(QString folder, Clock& clock, QObject* parent = nullptr);

    const QString& folder() const { return folder_; }
    // Newest first. Observed through entriesChanged.
    const std::vector<HistoryEntry>& entries() const { return entries_; }
    // The SHA-256 of each kept entry's PNG, in lower-case hexadecimal. Observed through digestsChanged.
    const std::map<QUuid, std::string>& digests() const { return digests_; }

    std::int64_t totalBytes() const;
    // The entry's PNG file, whether or not it exists.
    QUrl pngURL(const QUuid& id) const;
    // The entry's rows read back from its PNG; none when the file is gone or does not decode.
    std::optional<std::vector<Scanline>> rows(const HistoryEntry& entry) const;

    // Records a print; none when its picture or the index could not be made or written, and then nothing changed
    // (in memory or on disk). Its title and sender are kept cut to PrintJob::maxTextBytes, so that the index stays
    // small.
    std::optional<HistoryEntry> record(const PrintJob& job, const HistoryEntry::Outcome& outcome,
                                       const std::optional<HistoryEntry::Printer>& printer, Date date);

    // How a print ended; for one that reached a printer but not the history, why it could not be recorded.
    struct Printed {
        PrintOutcome outcome;
        std::optional<std::string> notRecorded;
    };

    // Validates the job, then records it as simulated, or sends it and records how that ended. Returns or
    // throws as the print itself ended; a recording that fails does not change that (the paper is out: failing
    // it would only have it printed again), except in simulation, where the history is the print's only output:
    // a simulated print that cannot be recorded fails with HistorySaveFailure. Faults of the job itself (empty,
    // too long, an unknown printer) are thrown on without a record. Called on the main thread, where the store
    // lives and the task ends.
    QCoro::Task<Printed> print(PrintJob job, std::optional<HistoryEntry::Printer> printer, bool simulate,
                               HistoryEntry::Outcome successOutcome, SendStep send);

    // Deleting takes the entries' pictures away first, so that a full disk has room for the index: should the
    // index still not be written, the entries it names have no pictures left, and the next load drops them.
    void deleteEntry(const QUuid& id);
    void deleteEntries(const std::set<QUuid>& ids);
    void clear();
    FileWrite save();
    // Deletes the entry's PNG file (a missing one is no error) and forgets its digest.
    void removeFiles(const HistoryEntry& entry);

signals:
    void entriesChanged();
    void digestsChanged();

private:
    // The entry made, or why none could be.
    std::variant<HistoryEntry, std::string> recordEntry(const PrintJob& job, const HistoryEntry::Outcome& outcome,
                                                        const std::optional<HistoryEntry::Printer>& printer, Date date);
    void load();
    FileWrite saveIndex(const std::vector<HistoryEntry>& entries);
    // Logs how many pictures of prints in the folder no entry of `named` names.
    void countUnnamed(const std::vector<HistoryEntry>& named) const;
    QString pngPath(const QUuid& id) const;
    void setEntries(std::vector<HistoryEntry> entries);
    void setDigest(const QUuid& id, std::string digest);

    QString folder_;
    Clock& clock_;
    StoreIndexFile index_;
    std::vector<HistoryEntry> entries_;
    std::map<QUuid, std::string> digests_;
};

// A simulated print that could not be recorded: in simulation the history is the print's only output.
class HistorySaveFailure : public std::runtime_error {
public:
    explicit HistorySaveFailure(const std::string& reason)
        : std::runtime_error("Couldn't save the print to History: " + reason) {}
};

// The SHA-256 of bytes as 64 lower-case hexadecimal digits.
std::string digestHex(const QByteArray& bytes);

} // namespace quillop
