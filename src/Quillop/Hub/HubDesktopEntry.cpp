#include "Quillop/Hub/HubDesktopEntry.h"

#include "Quillop/Hub/HubAppIdentity.h"
#include "Quillop/Shell/DesktopEntryFile.h"

#include <QFile>
#include <QStandardPaths>

namespace quillop {

QString hubDesktopEntryText(const QString& program) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quillop\n"
                          "Comment=Prints on a small Bluetooth thermal printer\n"
                          "Exec=%1 %u\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=x-scheme-handler/quillop;\n")
        .arg(desktopExecArgument(program));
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
    return !writeDesktopEntry(path, text);
}

} // namespace quillop
