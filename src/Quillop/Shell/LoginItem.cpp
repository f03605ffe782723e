/*
 * Switches starting at login on and off by writing or removing a single desktop entry. isEnabled
 * and followProgram read the file on each call, so a change made outside the application counts
 * the next time.
 */
#include "Quillop/Shell/LoginItem.h"

#include "Quillop/Hub/HubAppIdentity.h"
#include "Quillop/Shell/DesktopEntryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillop {

QString LoginItem::entryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart/" +
           QString::fromLatin1(appIdentifier.data(), qsizetype(appIdentifier.size())) + ".desktop";
}

QString LoginItem::entryText(const QString& program) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quillop\n"
                          "Comment=Prints on a small Bluetooth thermal printer\n"
                          "Exec=%1\n"
                          "Terminal=false\n")
        .arg(desktopExecArgument(program));
}

bool LoginItem::isEnabled() const {
    QFile entry(entryPath());
    // A folder of that name or an entry that can't be opened counts as off.
    if (!QFileInfo(entry).isFile() || !entry.open(QIODevice::ReadOnly)) return false;
    while (!entry.atEnd())
        if (entry.readLine().trimmed() == "Hidden=true") return false;
    return true;
}

std::optional<std::string> LoginItem::enable() {
    return writeDesktopEntry(entryPath(), entryText(program_).toUtf8());
}

void LoginItem::followProgram() {
    // An entry that is absent or hidden stays so: moving the program doesn't switch the item back
    // on.
    if (!isEnabled()) return;
    QFile entry(entryPath());
    // Compares the whole text, so a difference in any line, not just Exec, leads to a rewrite.
    if (entry.open(QIODevice::ReadOnly) && entry.readAll() == entryText(program_).toUtf8()) return;
    entry.close();
    enable();
}

std::optional<std::string> LoginItem::disable() {
    QFile entry(entryPath());
    // No entry to remove is success too.
    if (!QFileInfo::exists(entryPath()) || entry.remove()) return std::nullopt;
    return entry.errorString().toStdString();
}

} // namespace quillop
