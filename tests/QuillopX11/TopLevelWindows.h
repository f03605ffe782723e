#pragma once

#include "support/XServer.h"

#include <vector>

namespace quillop::test {

// The windows that the process `pid` has mapped straight on the root: its own top-level windows, leaving out an
// icon that it docked into a tray (which the tray has taken in as a child of its own window).
std::vector<XWindow> topLevelWindowsOf(const XServer& server, qint64 pid);

} // namespace quillop::test
