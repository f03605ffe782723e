#include "PrintRendering/PaperModels/PaperPicture.h"
#include "Quillop/ScreenPaper/NewFile.h"
#include "Quillop/ScreenPaper/PaperActions.h"
#include "Runtime/WorkPool.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QTimeZone>
#include <QUuid>

#include <cerrno>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quillop {

namespace {

// A folder at `path` that only this user can reach: made 0700 when missing; an existing one must be a real
// folder (no link), owned by this user, with no access for anyone else. The temporary folder is shared by
// every user, who could otherwise have made the folder first and read or swap what goes into it.
bool privateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

std::optional<QString> PaperActions::dragFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        const QString folder = QDir(runtime).filePath(QStringLiteral("Quillop"));
        if (privateFolder(folder)) return folder;
    }
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("Quillop-%1").arg(::geteuid()));
    if (privateFolder(folder)) return folder;
    return std::nullopt;
}

std::optional<QString> PaperActions::dragFile(const PrintJob& job, Date cameOut) {
    const std::optional<PendingFile> file = startDragFile(job, cameOut);
    if (!file || !file->written.get()) return std::nullopt;
    return file->path;
}

std::optional<PaperActions::PendingFile> PaperActions::startDragFile(const PrintJob& job, Date cameOut) {
    const std::optional<QString> base = dragFolder();
    if (!base) return std::nullopt;
    const QString folder = QDir(*base).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!privateFolder(folder)) return std::nullopt;
    const QString path = QDir(folder).filePath(
        QString::fromStdString(PaperPicture::fileName(job.title, job.sender, cameOut, QTimeZone::systemTimeZone())));
    // On the application's work pool, which owns what it works on (the rows and the names) and which the
    // application waits for at its end; nothing waits for it but what reads the file.
    auto promise = std::make_shared<std::promise<bool>>();
    std::shared_future<bool> written = promise->get_future().share();
    workPool().start([promise, rows = job.rows, path, folder] {
        const std::optional<std::vector<std::uint8_t>> png = PaperPicture::pngData(rows, PaperPicture::pngScale);
        const bool made = png && NewFile::write(path, *png).outcome == NewFile::Outcome::written;
        if (!made) QDir(folder).removeRecursively();
        promise->set_value(made);
    });
    return PendingFile{path, std::move(written)};
}

} // namespace quillop
