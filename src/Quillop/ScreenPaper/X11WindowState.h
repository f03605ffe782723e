#pragma once

class QWidget;

namespace quillop {

// Window manager hints that Qt has no words for, written on a top-level window before it is mapped. Nothing
// happens on other platforms than X11.
namespace X11WindowState {

// On every workspace (sticky), and in no task bar or pager: a note on the desktop rather than a window to
// switch to. Qt adds its own states (below other windows) to these when it maps the window.
void keepOnEveryWorkspace(QWidget& window);

} // namespace X11WindowState

} // namespace quillop
