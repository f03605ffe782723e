#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace quillop {

// A program path as one argument of a desktop entry's Exec key: quoted, with the characters that stay special
// inside quotes escaped, and no field code left for the launcher to expand.
QString desktopExecArgument(const QString& program);

// Writes an entry to `path` at once and whole, making its folder first. Answers why not, for the user, when it
// can't.
std::optional<std::string> writeDesktopEntry(const QString& path, const QByteArray& text);

} // namespace quillop
