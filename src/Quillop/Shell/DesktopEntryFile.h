#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace quillop {

// A program path as one argument of a desktop entry's Exec key: quoted, with the characters that stay special
// inside quotes escaped, and no field code left for the launcher to expand.
QString desktopExecArgument(const QString& program);

// The program an Exec value starts: its first argument, unquoted and unescaped (the reverse of
// desktopExecArgument); none for an empty value or an unfinished quote.
std::optional<QString> desktopExecProgram(const QString& exec);

// The value of `key` in the entry's [Desktop Entry] group, as written; none when the key is missing.
std::optional<QString> desktopEntryValue(const QByteArray& text, const QString& key);

// Writes an entry to `path` at once and whole, making its folder first. Answers why not, for the user, when it
// can't.
std::optional<std::string> writeDesktopEntry(const QString& path, const QByteArray& text);

} // namespace quillop
