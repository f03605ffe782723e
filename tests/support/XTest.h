#pragma once

// Windows tested in a real X server.
//
// An X11 test program (tests/QuillopX11, label X11) gets, from its main, its own Xvfb of 24 bits (1280x800
// unless QUILLOP_X11_SCREEN=WxH says otherwise), reachable only with a private cookie, and a QApplication on
// xcb connected to it. Every case runs in a process of its own, so every case has a fresh server; the server
// ends with the process, also when a case fails or crashes. Keep the cases few and strong.
//
// A case derives from XTest and has:
//   x()                       the server (XServer): display(), environment() for programs run on it,
//                             grabRoot() (what the screen shows, once a running compositor has painted all
//                             that was drawn before), grabWindow(id) (one window's own pixels: a 32-bit
//                             window read from the server, any other with xwd), xdotool(...) for real input,
//                             movesAndRelease(points, apart) for a gesture timed by the server itself,
//                             xwininfo(...), property(id, name) from xprop,
//                             waitForViewable(id), visibleWindowsOf(pid), selectionOwned(name),
//                             startCompositor() (xcompmgr) and stopCompositor(), startTray() (trayer),
//                             startClient(program, ...);
//   showAndWait(widget)       shows a widget of this process and waits until its pixels are on the server;
//   flush()                   delivers pending events and lets the server process everything sent to it;
//   waitForPopup(popup)       waits until a popup of this process holds the keyboard: call it as soon as a popup
//                             opens, before a program runs (XTest.cpp says why);
//   saveGrab(name, image)     keeps an image as <build>/grabs/<Suite>.<Case>-<name>.png for a person to look at;
//   waitUntil(condition)      a bounded real-time wait that keeps this process's windows answering.
// The built application runs on the server through AppProcess (support/AppProcess.h) with
// start(x().environment()), in a home of its own; its windows are found with x().visibleWindowsOf(app.pid()).
// Another server of another size is one more XServer, started by the case.

#include "support/AppProcess.h"
#include "support/Waiting.h"
#include "support/XServer.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace quillop::test {

class XTest : public ::testing::Test {
protected:
    static XServer& x() { return XServer::shared(); }
    static bool showAndWait(QWidget& widget);
    static void flush();
    static bool waitForPopup(const QWidget& popup);
};

// Saves `image` under the build folder's grabs/, named after the running case; returns the file's path.
QString saveGrab(const QString& name, const QImage& image);

} // namespace quillop::test
