/*
 * Turns a print into a PNG file in the user's documents. A save works out the file name, waits for
 * the picture to be made off the thread, writes it under the first free name, and then has the
 * desktop either reveal the file or tell of the failure. Every way to fail ends in a Saved without
 * a file and with a reason, so there is one place that reports it.
 */
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "Quillop/ScreenPaper/NewFile.h"
#include "Quillop/ScreenPaper/PaperActions.h"
#include "Quillop/ScreenPaper/PaperDesktop.h"
#include "Quillop/ScreenPaper/PaperPng.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>

namespace quillop {

namespace {

// Names tried before a save gives up: far more than anyone saves one print in one minute.
constexpr int namesTried = 10000;

// The file name with " n" put before its extension, from 2 on.
QString numbered(const QString& name, int n) {
    // The first try keeps the name as it is. With n = 2, "Note.png" becomes "Note 2.png".
    if (n < 2) return name;
    // A dot in first place doesn't start an extension: ".png" with n = 2 becomes ".png 2".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    return stem + QLatin1Char(' ') + QString::number(n) + extension;
}

} // namespace

QString PaperActions::savedFolder() {
    // Without a Documents location the result is empty, which saveFile turns into its own failure
    // message.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QString() : documents + QStringLiteral("/Quillop");
}

PaperActions::Saved PaperActions::saveFile(const QString& folder, const std::string& fileName,
                                           const std::vector<std::uint8_t>& png) {
    if (folder.isEmpty()) return {std::nullopt, "There is no Documents folder to save into."};
    // mkpath also succeeds for a folder that already exists, so later saves pass here too.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return {std::nullopt, "The folder " + QDir::toNativeSeparators(folder).toStdString() + " couldn't be made."};
    const QString name = QString::fromStdString(fileName);
    for (int n = 1; n <= namesTried; ++n) {
        const QString path = QDir(folder).filePath(numbered(name, n));
        const NewFile written = NewFile::write(path, png);
        // Only a taken name moves on to the next number; a failed write ends the search at once.
        // The write itself reports a taken name, so nothing is looked up beforehand.
        if (written.outcome == NewFile::Outcome::taken) continue;
        if (written.outcome == NewFile::Outcome::failed)
            return {std::nullopt, "The picture couldn't be written to " + QDir::toNativeSeparators(path).toStdString() +
                                      ": " + written.failure + "."};
        return {path, {}};
    }
    return {std::nullopt, "Every name for the picture is taken."};
}

// The job is taken by value so that it lives in the coroutine's frame: the caller's print may be
// gone by the time the picture is ready.
QCoro::Task<std::optional<QString>> PaperActions::save(PrintJob job, Date cameOut) {
    const std::string fileName = PaperPicture::fileName(job.title, job.sender, cameOut, QTimeZone::systemTimeZone());
    const std::string title = job.title;
    // Only the rows are moved away; the file name and title were taken before the wait.
    const std::optional<std::vector<std::uint8_t>> png = co_await paperPngOffThread(std::move(job.rows));
    const Saved saved = png ? saveFile(savedFolder(), fileName, *png)
                            : Saved{std::nullopt, "The picture of the print couldn't be made."};
    if (!saved.file) {
        PaperDesktop::current().couldNotSave(title, saved.failure);
        co_return std::nullopt;
    }
    PaperDesktop::current().reveal(*saved.file);
    co_return saved.file;
}

} // namespace quillop
