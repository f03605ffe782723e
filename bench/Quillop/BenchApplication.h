#pragma once

// The X server and the application object of the benchmarks that show windows, made once for the program: a
// 1512 × 982-point screen at two pixels a point, as on a laptop (or at the pixels a point that
// QUILLOP_BENCH_SCALE names).

#include "BenchScale.h"
#include "support/XServer.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace quillop::bench {

struct X11Application {
    std::unique_ptr<test::XServer> server;
    std::unique_ptr<QApplication> app;
};

inline X11Application& x11State() {
    static X11Application state;
    return state;
}

// Null when no X server can be started, or when the program already runs an application on another platform.
inline QApplication* x11Application() {
    std::unique_ptr<test::XServer>& server = x11State().server;
    std::unique_ptr<QApplication>& app = x11State().app;
    if (app) return app.get();
    if (QCoreApplication::instance() != nullptr) {
        auto* running = qobject_cast<QApplication*>(QCoreApplication::instance());
        return running != nullptr && QGuiApplication::platformName() == QLatin1String("xcb") ? running : nullptr;
    }
    server = std::make_unique<test::XServer>();
    const double scale = screenScale();
    if (!server->start(QSize(int(1512 * scale), int(982 * scale)))) return nullptr;
    setenv("DISPLAY", server->display().toUtf8().constData(), 1);
    setenv("XAUTHORITY", server->authority().toUtf8().constData(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_SCALE_FACTOR", QByteArray::number(scale).constData(), 1);
    unsetenv("WAYLAND_DISPLAY");
    static int argc = 1;
    static char name[] = "QuillopBench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    return app.get();
}

// Runs the event loop as the application does until `condition` holds, looking every few milliseconds, or until
// `limit` has passed; false then. The frame clock's timers fire on time meanwhile: a wait that slept between
// turns of the loop would put frames off by as long as it slept.
template <typename Condition>
bool runUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    if (condition()) return true;
    QEventLoop loop;
    QTimer look;
    look.setTimerType(Qt::PreciseTimer);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    look.start(4);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

// Runs the event loop as the application does for `time`.
inline void runFor(std::chrono::milliseconds time) {
    QEventLoop loop;
    QTimer::singleShot(time, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Ends the application, then its X server, while the program's statics (Qt's own among them) still live: the
// main of the benchmarks calls it once they ran.
inline void closeX11Application() {
    x11State().app.reset();
    x11State().server.reset();
}

} // namespace quillop::bench
