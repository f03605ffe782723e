#include "Quillop/Hub/HubDesktopEntry.h"

#include "Quillop/Hub/HubAppIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace quillop {

namespace {

// A program path as one argument of the entry's Exec key: quoted, with the characters that stay special
// inside quotes escaped, and every backslash doubled once more for the key's own string escapes.
QString execArgument(const QString& program) {
    QString quoted;
    for (const QChar c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted.replace("\\", "\\\\");
    // A field code's "%" would be expanded by the launcher.
    quoted.replace("%", "%%");
    return '"' + quoted + '"';
}

} // namespace

QString hubDesktopEntryText(const QString& program) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quillop\n"
                          "Comment=Prints on a small Bluetooth thermal printer\n"
                          "Exec=%1 %u\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=x-scheme-handler/quillop;\n")
        .arg(execArgument(program));
}

QString hubDesktopEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications/" +
           QString::fromLatin1(appIdentifier.data(), qsizetype(appIdentifier.size())) + ".desktop";
}

bool installHubDesktopEntry(const QString& program) {
    const QString path = hubDesktopEntryPath();
    const QByteArray text = hubDesktopEntryText(program).toUtf8();
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == text) return true;
    current.close();
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(text);
    return file.commit();
}

} // namespace quillop
