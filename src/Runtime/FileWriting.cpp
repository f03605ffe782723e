#include "Runtime/FileWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillop {

namespace {

// As deep as the system itself follows links.
constexpr int maxLinkDepth = 40;
// Names tried for the new file beside the old one before the write gives up.
constexpr int temporaryNamesTried = 100;
// One write call at most; the system caps a call somewhat below 2 GiB anyway.
constexpr qsizetype largestWrite = qsizetype(1) << 30;

// The file a link names, through every link on the way, as QSaveFile follows them: replacing the link itself would
// cut it off from a file kept elsewhere. A chain too deep is taken as it stands.
QString followedLinks(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < maxLinkDepth && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

FileWrite failedWith(int error) {
    return {FileWrite::Outcome::failed, systemReason(error)};
}

// Writes every byte, or answers why not: a write that stores only part is followed by one that says why.
int writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(std::min(size, largestWrite)));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

// Copies aside are numbered; beyond this many, something else is wrong and the file is left as it is.
constexpr int maxCopiesAside = 100;

// What follows a name to make one of its temporary files. The mark sets them apart from anything a person names a
// file ("history.json.backup"), so that only the application's own leftovers are ever removed for being named so.
constexpr char temporaryMark[] = ".tmp-";
constexpr int temporaryLetters = 6;

// A temporary name beside `name`, a new one at every call.
QByteArray temporaryNameBeside(const QByteArray& name) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray temporary = name + temporaryMark;
    for (int i = 0; i < temporaryLetters; ++i)
        temporary += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return temporary;
}

// Makes something of its own beside `name` with `make`, which answers -1 with errno set when it fails; a name that
// is taken is tried again under another.
template <typename Make> int makeBeside(const QByteArray& name, QByteArray& temporary, Make make) {
    for (int attempt = 0; attempt < temporaryNamesTried; ++attempt) {
        temporary = temporaryNameBeside(name);
        const int made = make(temporary);
        if (made >= 0 || errno != EEXIST) return made;
    }
    errno = EEXIST;
    return -1;
}

// A new file of its own beside `name`, created for writing only; -1 with errno set when none could be made.
int createBeside(const QByteArray& name, QByteArray& temporary) {
    return makeBeside(name, temporary, [](const QByteArray& path) {
        // The mode before the umask, as for any new file of the user's.
        return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    });
}

// Flushes a folder's entries, so that a rename in it survives a crash. A file system that cannot flush a folder
// keeps its entries by other means.
int syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (error == EINVAL || error == EROFS) error = 0;
    return error;
}

// Moves the new file to a name that nothing has yet; EEXIST when something has it.
int renameToNewName(const QByteArray& temporary, const QByteArray& name) {
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0) return 0;
    int error = errno;
    // A file system that cannot rename without replacing can still make a hard link, which never replaces.
    if (error == EINVAL || error == ENOSYS) error = ::link(temporary.constData(), name.constData()) == 0 ? 0 : errno;
    ::unlink(temporary.constData());
    return error;
}

} // namespace

std::string systemReason(int error) {
    char buffer[256];
    // The GNU strerror_r, which answers the text (in `buffer` or a static one).
    return std::string(strerror_r(error, buffer, sizeof buffer));
}

FileWrite writeFileAtomically(const QString& path, QByteArrayView bytes, ExistingFile existing) {
    const QString target = existing == ExistingFile::replace ? followedLinks(path) : path;
    const QByteArray name = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());

    struct stat old {};
    if (existing == ExistingFile::keep) {
        // Taken, a dangling link included: nothing written for nothing. The rename below still decides.
        if (::lstat(name.constData(), &old) == 0) return {FileWrite::Outcome::taken, {}};
    }
    const bool replacing = existing == ExistingFile::replace && ::stat(name.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) return failedWith(EISDIR);

    QByteArray temporary;
    const int fd = createBeside(name, temporary);
    if (fd < 0) return failedWith(errno);
    // The replaced file's permissions: the settings of a user who keeps them private stay private.
    if (replacing) ::fchmod(fd, old.st_mode & 07777);
    int error = writeAll(fd, bytes.data(), bytes.size());
    if (!error && ::fsync(fd) != 0) error = errno;
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0 && !error) error = errno;
    if (error) {
        ::unlink(temporary.constData());
        return failedWith(error);
    }

    if (existing == ExistingFile::replace) {
        if (::rename(temporary.constData(), name.constData()) != 0) {
            error = errno;
            ::unlink(temporary.constData());
            return failedWith(error);
        }
    } else if ((error = renameToNewName(temporary, name)) != 0) {
        if (error == EEXIST) return {FileWrite::Outcome::taken, {}};
        return failedWith(error);
    }
    // The new file is in place now; a folder that cannot be flushed still fails the write, as it may not last.
    if ((error = syncFolder(folder)) != 0) return failedWith(error);
    return {FileWrite::Outcome::written, {}};
}

FileWrite keepFileAs(const QString& from, const QString& to, qint64 maxCopied) {
    const QByteArray name = QFile::encodeName(to);
    // The file that a link names, as a write replaces that file: a second name of the link itself would name the
    // replaced file's successor.
    if (::linkat(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
        const int error = syncFolder(QFile::encodeName(QFileInfo(to).absolutePath()));
        if (error) return failedWith(error);
        return {FileWrite::Outcome::written, {}};
    }
    const int error = errno;
    if (error == EEXIST) return {FileWrite::Outcome::taken, {}};
    if (error != EPERM && error != EOPNOTSUPP && error != EMLINK && error != EXDEV) return failedWith(error);
    // No hard links here: a copy, of a file small enough to hold.
    QFile file(from);
    if (!file.open(QIODevice::ReadOnly)) return {FileWrite::Outcome::failed, file.errorString().toStdString()};
    if (file.size() > maxCopied) return failedWith(EFBIG);
    const QByteArray bytes = file.read(file.size());
    if (file.error() != QFileDevice::NoError) return {FileWrite::Outcome::failed, file.errorString().toStdString()};
    return writeFileAtomically(to, bytes, ExistingFile::keep);
}

CopyAside keepFileAside(const QString& path) {
    for (int n = 1; n <= maxCopiesAside; ++n) {
        const QString aside = path + ".unreadable" + (n == 1 ? QString() : "." + QString::number(n));
        const FileWrite kept = keepFileAs(path, aside, maxCopiedAside);
        if (kept.outcome != FileWrite::Outcome::taken) return {kept, aside};
    }
    return {{FileWrite::Outcome::failed, "Every name for a copy kept aside is taken"}, {}};
}

ScratchFolder::ScratchFolder(const QString& beside) {
    QByteArray made;
    // Private: the scratch files hold the user's settings.
    const auto makeFolder = [](const QByteArray& path) { return ::mkdir(path.constData(), 0700); };
    if (makeBeside(QFile::encodeName(beside), made, makeFolder) < 0) {
        failure_ = systemReason(errno);
        return;
    }
    path_ = QFile::decodeName(made);
}

ScratchFolder::~ScratchFolder() {
    if (!path_.isEmpty()) QDir(path_).removeRecursively();
}

bool isTemporaryName(const QString& name) {
    static const QRegularExpression temporary(
        QStringLiteral("^.+%1[A-Za-z0-9]{%2}$").arg(QRegularExpression::escape(temporaryMark)).arg(temporaryLetters));
    return temporary.match(name).hasMatch();
}

timespec fileClockNow() {
    // File systems stamp times from the coarse clock, which may lag the precise one by a tick: a file written
    // just after a precise "now" could carry an earlier time.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

int removeLeftoverTemporaries(const QString& folder, const timespec& start) {
    const QDir dir(folder);
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!isTemporaryName(name)) continue;
        const QString path = dir.filePath(name);
        struct stat entry {};
        // A link of the name is no write's: writes make files and folders.
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0) continue;
        if (!isBefore(entry.st_mtim, start)) continue;
        if (S_ISREG(entry.st_mode) ? QFile::remove(path) : S_ISDIR(entry.st_mode) && QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}

std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 size = file.size();
    if (size > maxBytes) return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size || file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

} // namespace quillop
