#pragma once

// One private X server (Xvfb) and the X clients that a test runs against it. See support/XTest.h for how the
// window tests use it.

#include "support/ChildProcess.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace quillop::test {

using XWindow = unsigned long;

class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    static constexpr QSize defaultSize{1280, 800};
    // Starts Xvfb with a screen of `size` at 24 bits, reachable only with a cookie of its own; false (with the
    // reason on standard error) when it cannot. The server picks a free display number itself.
    bool start(QSize size = defaultSize);
    // Stops the clients started here, then the server.
    void stop();
    bool isRunning() const { return !display_.isEmpty(); }
    const QString& display() const { return display_; }
    QString authority() const { return folder_.filePath("Xauthority"); }
    QSize size() const { return size_; }
    qint64 pid() const { return server_.processId(); }
    // `base` with this display and cookie, no Wayland, and Qt on xcb.
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    // X clients run to their end on this display.
    ToolResult run(const QString& program, const QStringList& arguments) const;
    ToolResult xdotool(const QStringList& arguments) const { return run("xdotool", arguments); }
    ToolResult xwininfo(const QStringList& arguments) const { return run("xwininfo", arguments); }
    // The pointer through `points`, each `apart` after the one before by the server's own clock (XTest's delay),
    // and the left button's release right after the last, so that no client's turn on a loaded machine stretches
    // the gaps that a gesture's speed is read from (as a run of xdotool's steps can). Returns once the server has
    // handled them.
    bool movesAndRelease(const std::vector<QPoint>& points, std::chrono::milliseconds apart) const;
    // The pointer to `point` and the left button pressed there, one right after the other on the server: no
    // client's turn comes between them, so a pointer that rests on something for a moment before a press (which
    // a loaded machine gives a run of xdotool) cannot change what the press meets. Returns once the server has
    // handled both.
    bool moveAndPress(QPoint point) const;
    // One property of a window (or of the root window with 0) as xprop prints it after "NAME = "; nothing when
    // the window lacks it.
    std::optional<QString> property(XWindow window, const QString& name) const;
    bool isViewable(XWindow window) const;
    // Waits (bounded) until the window is mapped and all its parents are.
    bool waitForViewable(XWindow window, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // The top-level windows that the process `pid` has mapped (Qt names its process on each).
    std::vector<XWindow> visibleWindowsOf(qint64 pid) const;
    // Whether some client owns the selection (e.g. "_NET_WM_CM_S0" for a compositor).
    bool selectionOwned(const QByteArray& selection) const;

    // What the screen shows, read from the root window itself: with a compositor running, once it has painted
    // everything drawn before the call (windows of other visuals and translucent ones as it blended them).
    // A null image when the grab failed.
    QImage grabRoot() const;
    // What one window holds itself, within the screen: a window of 32 bits read from the server, with its alpha
    // unblended, whatever lies over it; any other read back with xwd (only where nothing covers it). A null image
    // when the grab failed.
    QImage grabWindow(XWindow window) const;

    // A client that keeps running beside the test, stopped before the server.
    QProcess* startClient(const QString& program, const QStringList& arguments);
    // xcompmgr, once it composites (translucent windows then blend with what is below).
    bool startCompositor();
    // Stops the compositor that `startCompositor` started, and returns once no compositor owns the screen (as
    // when a user ends theirs: translucent windows then show their pixels as they are).
    bool stopCompositor();
    // trayer docked at the top right of the screen, once it takes tray icons.
    bool startTray();

    // The server of an X11 test program, started by its main before the application object.
    static XServer& shared();
    static void setShared(XServer* server);

private:
    class Connection;
    // Input made on the server through XTest.
    struct FakeInput;
    bool fakeInputs(const std::vector<FakeInput>& inputs) const;
    QImage grab(const QStringList& which) const;
    bool waitForCompositorPaint(Connection& connection) const;
    bool waitForSelection(const QByteArray& selection) const;

    QTemporaryDir folder_;
    QProcess server_;
    QString display_;
    QByteArray cookie_;
    QSize size_;
    std::vector<std::unique_ptr<QProcess>> clients_;
    // Among the clients, the compositor.
    QProcess* compositor_ = nullptr;
};

} // namespace quillop::test
