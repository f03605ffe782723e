#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <ctime>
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

// Writes a whole file at once and for good: the bytes go into a new file beside it ("<name>.tmp-" and six letters
// or digits), every one of them checked written (a short write is a failure), the file is flushed to the disk,
// renamed into place, and the folder is flushed too. On any failure, whatever had the name before is left exactly as it
// was and the new file is removed. A new file is made readable as the user's umask allows; a replaced one keeps its
// permissions.
FileWrite writeFileAtomically(const QString& path, QByteArrayView bytes, ExistingFile existing = ExistingFile::replace);

// Gives the file at `from` (the file a link names, for a link) a second name `to` with its bytes as they are now,
// never over an existing name (then `taken`): a hard link where the file system has them, which a later
// writeFileAtomically of `from` leaves as it is, else a copy of at most `maxCopied` bytes, written as
// writeFileAtomically writes.
FileWrite keepFileAs(const QString& from, const QString& to, qint64 maxCopied);

// The largest copy that keepFileAside makes where the file system has no hard links: a copy is held whole while it
// is written.
inline constexpr qint64 maxCopiedAside = 256 * 1024 * 1024;

// A file that has to be replaced though it could not be read whole, kept as it is under the first free name of
// "<path>.unreadable", "<path>.unreadable.2", ... (keepFileAs: never over an earlier copy), so that nothing it held
// is lost by the replacement. `path` is the name it was kept under.
struct CopyAside {
    FileWrite kept;
    QString path;
};
CopyAside keepFileAside(const QString& path);

// A folder of its own beside the file at `beside`, for scratch work, removed with everything in it when the object
// goes. It is named as the new files of writeFileAtomically, so that what a killed process left goes with them
// (removeLeftoverTemporaries).
class ScratchFolder {
public:
    explicit ScratchFolder(const QString& beside);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when none could be made.
    const QString& path() const { return path_; }
    // Why none could be made, in the system's words.
    const std::string& failure() const { return failure_; }

private:
    QString path_;
    std::string failure_;
};

// Whether a file name is one that writeFileAtomically or ScratchFolder gives to a file or folder of its own.
bool isTemporaryName(const QString& name);
// Whether one time of a file is earlier than another.
inline bool isBefore(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}
// The time that the file system stamps a file changed now with; a file changed later never has an earlier time,
// while the clock is not set back.
timespec fileClockNow();
// Removes from `folder` the files and scratch folders that writes killed before their end left behind: those named
// as temporary (isTemporaryName) and changed before `start`. One changed since may be a write of another process
// that is still going on. Answers how many went.
int removeLeftoverTemporaries(const QString& folder, const timespec& start);

// Reads a whole file of at most `maxBytes`; none when it is missing, unreadable or larger.
std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxBytes);

// The system's words for an error number, without a full stop.
std::string systemReason(int error);

} // namespace quillop
