#include "Quillop/Shell/DesktopEntryFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace quillop {

QString desktopExecArgument(const QString& program) {
    QString quoted;
    for (const QChar c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    // Every backslash doubled once more for the key's own string escapes.
    quoted.replace("\\", "\\\\");
    // A field code's "%" would be expanded by the launcher.
    quoted.replace("%", "%%");
    return '"' + quoted + '"';
}

std::optional<std::string> writeDesktopEntry(const QString& path, const QByteArray& text) {
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) {
        const QFileInfo inTheWay(folder);
        if (inTheWay.exists() && !inTheWay.isDir()) return (folder + " is a file, not a folder.").toStdString();
        return ("Couldn't make the folder " + folder + ".").toStdString();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return file.errorString().toStdString();
    return std::nullopt;
}

} // namespace quillop
