#pragma once

#include <QString>

namespace quillop {

// The desktop entry that makes this program the user's handler of "quillop:" links (hub links opened from a
// browser or a chat), under the user's XDG data folder ("applications/", named after the application's
// identifier). The launcher passes the link as the program's argument.
QString hubDesktopEntryText(const QString& program);

// Writes the entry for `program` unless the same entry is there already; false when it could not be written.
bool installHubDesktopEntry(const QString& program);
QString hubDesktopEntryPath();

} // namespace quillop
