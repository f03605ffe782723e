/*
 * Decides which desktop entry answers the program's links. The entries in the data folders are
 * searched for an installed, runnable one; if none is found, an entry for the given program is
 * written to the user's folder.
 */
#include "Quillop/Hub/HubDesktopEntry.h"

#include "Quillop/Shell/DesktopEntryFile.h"
#include "Quillop/Shell/LauncherEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillop {

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives empty text, the same as having no entry.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A listed entry whose program is there to run.
bool isInstalledLauncher(const QByteArray& text) {
    if (!isListedEntry(text)) return false;
    const auto exec = desktopEntryValue(text, QStringLiteral("Exec"));
    const auto program = exec ? desktopExecProgram(*exec) : std::nullopt;
    return program && QFileInfo(*program).isExecutable();
}

} // namespace

QString hubDesktopEntryText(const QString& program) {
    return launcherEntryText(program, false);
}

QString hubDesktopEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications/" +
           launcherEntryFileName();
}

bool installHubDesktopEntry(const QString& program) {
    const QString path = hubDesktopEntryPath();
    const QByteArray current = contents(path);
    // The desktop reads the user's folder first, then the system's.
    for (const QString& found :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "applications/" + launcherEntryFileName())) {
        if (!isInstalledLauncher(contents(found))) continue;
        // The user's unlisted entry is passed over by the check above, so the loop goes on to a
        // system one and removes the user's here. A listed entry of the user's stays, even when
        // its program is gone.
        if (found != path && !current.isEmpty() && !isListedEntry(current)) QFile::remove(path);
        return true;
    }
    const QByteArray text = hubDesktopEntryText(program).toUtf8();
    if (current == text) return true;
    return !writeDesktopEntry(path, text);
}

} // namespace quillop
