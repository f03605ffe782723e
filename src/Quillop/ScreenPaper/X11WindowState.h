#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>

#include <functional>
#include <optional>

class QObject;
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

// Gives a window that Qt has made the bounding shape `pixels`, in the display's pixels of the window, for as long as
// Qt sets no mask on it; none: the whole window. Unlike Qt's masks, which are in points, it can hold any pixel of a
// window at a scale above one.
void setShape(QWidget& window, const std::optional<QRegion>& pixels);
// Gives a window the shape `pixels` as `setShape` does, right before the application puts on it the pixels it painted,
// `painted` (in the same pixels): Qt is not told of what the change uncovers where that lies among those pixels, which
// it would put once more.
void setShapeBeforePixels(QWidget& window, const QRegion& pixels, const QRegion& painted);

// Has the X server fill what of a window newly shows, as its shape grows, with transparent pixels (`cleared`),
// or leave there what the window last held until the application paints it (Qt's way, and the start).
void clearWhereShown(QWidget& window, bool cleared);

// Gives a top-level window that Qt shows the size `pixels` (the display's) on the X server alone, ahead of Qt,
// and calls `then` once the server has done it, as `whenServerDone` does; Qt is then to be given the same size.
// Qt would wait for the server's answer before it paints again, and the server takes a tenth of a second and more
// over the memory of a large translucent window. Meanwhile Qt does not hear of the new size from the server: it
// would ask the server where the window is and wait for the answer, which comes only once the server is done, and
// then paint the whole window at once. False, with nothing done, off X11.
bool resize(QWidget& window, QSize pixels, std::function<void()> then);

// Moves and sizes a top-level window that Qt shows, at `from`, to `to` (both in the display's pixels) on the X
// server alone, ahead of Qt, and calls `then` once the server has done it, as `resize` does, Qt not hearing of the
// new frame meanwhile; Qt is then to be given the same frame. What the window shows keeps its top centre where it
// is on the screen, and the window shows only that until Qt shapes it again: none of what newly shows was ever
// painted. `shown` is what of the window shows now, in its pixels (none: all of it). False, with nothing done, off
// X11.
bool reframeAroundTop(QWidget& window, const QRect& from, const QRect& to, const std::optional<QRegion>& shown,
                      std::function<void()> then);
// What a window of `from` pixels that shows `shown` of itself (none: all of it) shows once `reframeAroundTop` has
// given it `to`'s size, in its new pixels.
QRegion keptAroundTop(QSize from, QSize to, const std::optional<QRegion>& shown);

// Calls `then` on the event loop once the X server has handled all that the application asked of it so far,
// looking for its answer every other millisecond rather than waiting for it; never once `context` is gone. At
// once off X11, where there is no server to wait for.
void whenServerDone(QObject& context, std::function<void()> then);

} // namespace X11WindowState

} // namespace quillop
