/*
 * Quotes a program's path for a desktop entry's command, reads it back, looks up keys and saves
 * the entry. `desktopExecProgram` peels off in reverse the layers that `desktopExecArgument` adds,
 * so a change to one needs its match in the other. `desktopEntryValue` returns values with their
 * escapes still in place, as `desktopExecProgram` expects them.
 */
#include "Quillop/Shell/DesktopEntryFile.h"

#include "Runtime/FileWriting.h"

#include <QDir>
#include <QFileInfo>

namespace quillop {

QString desktopExecArgument(const QString& program) {
    QString quoted;
    // The path a$b leaves this loop as a\$b and the function as "a\\$b"; one backslash in the path
    // ends up as four.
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

std::optional<QString> desktopExecProgram(const QString& exec) {
    // The key's own string escapes first ("\\" for a backslash), then the quoting of the argument.
    QString value;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == '\\' && i + 1 < exec.size()) {
            const QChar next = exec[++i];
            value += next == 's' ? QChar(' ') : next == 'n' ? QChar('\n') : next == 't' ? QChar('\t') : next;
        } else {
            value += exec[i];
        }
    }
    QString program;
    if (value.startsWith('"')) {
        qsizetype i = 1;
        for (; i < value.size() && value[i] != '"'; ++i) {
            // Steps over the backslash so that an escaped quote is taken as text and doesn't end
            // the loop.
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            program += value[i];
        }
        // The closing quote never came. Whatever follows one that did is ignored.
        if (i == value.size()) return std::nullopt;
    } else {
        program = value.section(' ', 0, 0, QString::SectionSkipEmpty);
    }
    program.replace("%%", "%");
    if (program.isEmpty()) return std::nullopt;
    return program;
}

std::optional<QString> desktopEntryValue(const QByteArray& text, const QString& key) {
    bool inGroup = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[')) {
            inGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inGroup) continue;
        const qsizetype equals = line.indexOf('=');
        // The first match wins, and only the first "=" splits the line, so a value may hold more
        // of them.
        if (equals > 0 && line.left(equals).trimmed() == key) return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

std::optional<std::string> writeDesktopEntry(const QString& path, const QByteArray& text) {
    const QString folder = QFileInfo(path).path();
    // `mkpath` also succeeds when the folder is already there, so only a real failure gets to the
    // messages.
    if (!QDir().mkpath(folder)) {
        const QFileInfo inTheWay(folder);
        if (inTheWay.exists() && !inTheWay.isDir()) return (folder + " is a file, not a folder.").toStdString();
        return ("Couldn't make the folder " + folder + ".").toStdString();
    }
    const FileWrite written = writeFileAtomically(path, text);
    if (!written.written()) return written.failure + ".";
    return std::nullopt;
}

} // namespace quillop
