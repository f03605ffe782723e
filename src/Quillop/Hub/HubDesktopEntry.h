#pragma once

#include <QString>

namespace quillop {

// The desktop entry that makes this program the user's handler of "quillop:" links (hub links opened from a
// browser or a chat), under the user's XDG data folder ("applications/", named after the application's
// identifier). The launcher passes the link as the program's argument. Unlisted: the program run from its build
// folder does not appear in the application menu.
QString hubDesktopEntryText(const QString& program);

// Makes sure "quillop:" links reach a Quillop. An installed Quillop's listed entry serves already, whichever
// Quillop runs (a later launch hands its links to the running one): then nothing is written, and an unlisted entry
// of ours in the user's folder, which would hide the installed one, is removed. Otherwise the entry for `program`
// is written unless the same entry is there already. False when it could not be written.
bool installHubDesktopEntry(const QString& program);
QString hubDesktopEntryPath();

} // namespace quillop
