#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string>

// Every file the application writes goes through writeFileAtomically. Qt's QSaveFile (and QSettings, which writes
// through it) counts a short write as a success: on a full disk it commits a cut file over the good one.
namespace quillop {

// What a write does when something already has the file's name.
enum class ExistingFile {
    // Replaces it (a symbolic link is followed, and the file it names is replaced).
    replace,
    // Leaves it as it is, and the write answers `taken`.
    keep,
};

struct FileWrite {
    enum class Outcome { written, taken, failed };
    Outcome outcome = Outcome::failed;
    // Why it failed, in the system's words without a full stop ("No space left on device").
    std::string failure;

    bool written() const { return outcome == Outcome::written; }
};

// Writes a whole file at once and for good: the bytes go into a new file beside it, every one of them checked
// written (a short write is a failure), the file is flushed to the disk, renamed into place, and the folder is
// flushed too. On any failure, whatever had the name before is left exactly as it was and the new file is
// removed. A new file is made readable as the user's umask allows; a replaced one keeps its permissions.
FileWrite writeFileAtomically(const QString& path, QByteArrayView bytes, ExistingFile existing = ExistingFile::replace);

// Gives the file at `from` a second name `to` with its bytes as they are now, never over an existing name (then
// `taken`): a hard link where the file system has them, which a later writeFileAtomically of `from` leaves as it
// is, else a copy of at most `maxCopied` bytes, written as writeFileAtomically writes.
FileWrite keepFileAs(const QString& from, const QString& to, qint64 maxCopied);

// Reads a whole file of at most `maxBytes`; none when it is missing, unreadable or larger.
std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxBytes);

// The system's words for an error number, without a full stop.
std::string systemReason(int error);

} // namespace quillop
