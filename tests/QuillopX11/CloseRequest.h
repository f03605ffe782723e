#pragma once

#include <QString>

namespace quillop::test {

// Asks a window to close as a window manager does when its close button is pressed: a WM_DELETE_WINDOW
// message of the WM_PROTOCOLS kind, sent to the window over a connection of its own to `display`. False when
// the display can't be opened.
bool requestClose(const QString& display, unsigned long window);

} // namespace quillop::test
