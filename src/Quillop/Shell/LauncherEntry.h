#pragma once

#include <QByteArray>
#include <QString>

namespace quillop {

// The application's desktop entry, named after its identifier: what the desktop's application menu lists (name,
// brand icon, category) and the handler of "quillop:" links. `listed` false adds NoDisplay: a program run from
// its build folder handles links without appearing in the menu.
QString launcherEntryText(const QString& program, bool listed);
// "app.quillop.Quillop.desktop"
QString launcherEntryFileName();
// The brand icon's name in the icon theme: "app.quillop.Quillop".
QString launcherIconName();

// Whether an entry shows in the menu: neither NoDisplay nor Hidden.
bool isListedEntry(const QByteArray& text);

} // namespace quillop
