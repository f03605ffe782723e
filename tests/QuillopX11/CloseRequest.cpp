#include "CloseRequest.h"

// Last: Xlib's macros (None, Bool, Status) would clash with anything included after it.
#include <X11/Xlib.h>

namespace quillop::test {

bool requestClose(const QString& display, unsigned long window) {
    Display* connection = XOpenDisplay(display.toUtf8().constData());
    if (!connection) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, window, False, NoEventMask, &event);
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

} // namespace quillop::test
