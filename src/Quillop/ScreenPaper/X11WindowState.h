#pragma once

class QWidget;
struct xcb_connection_t;

namespace quillop {

// What Qt has no words for under X11: window manager hints, written on a top-level window before it is mapped,
// and an empty shape. Nothing happens on other platforms than X11.
namespace X11WindowState {

// The application's connection to the X server; null on other platforms.
xcb_connection_t* x11Connection();

// On every workspace (sticky), and in no task bar or pager: a note on the desktop rather than a window to
// switch to. Qt adds its own states (below other windows) to these when it maps the window.
void keepOnEveryWorkspace(QWidget& window);

// Gives a window that Qt has made an empty bounding shape, for as long as Qt sets no other mask on it: mapped,
// it then shows nothing at all. (Qt takes an empty mask for none, which shows the whole window.)
void showNothing(QWidget& window);

// Has the X server fill what of a window newly shows, as its shape grows, with transparent pixels (`cleared`),
// or leave there what the window last held until the application paints it (Qt's way, and the start).
void clearWhereShown(QWidget& window, bool cleared);

} // namespace X11WindowState

} // namespace quillop
