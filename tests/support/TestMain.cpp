// The entry point of every test program: a private HOME and XDG folders (no test touches the user's own
// settings or data), the offscreen platform when no other is asked for, and the Qt application object that
// the code under test expects. An X11 test program starts an X server of its own first and puts Qt on it.
#if defined(QUILLOP_TEST_APP_X11)
#include "support/XServer.h"
#endif

#include "support/HangWatchdog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Under the test runner, a program that hangs shows where before it is stopped: in a case, or in the
    // teardown after the cases (the watchdog ends last of all, at exit).
    if (const int limit = qEnvironmentVariableIntValue("QUILLOP_HANG_SECONDS"); limit > 0) {
        quillop::test::startHangWatchdog(std::chrono::seconds(limit));
        std::atexit(quillop::test::stopHangWatchdog);
    }

    QTemporaryDir home(QDir::tempPath() + "/quillop-test-XXXXXX");
    if (!home.isValid()) return 2;
    const QByteArray root = home.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").constData(), 1);
    QDir().mkpath(home.path() + "/runtime");
    QFile::setPermissions(home.path() + "/runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

#if defined(QUILLOP_TEST_APP_X11)
    // Listing the cases needs no server.
    quillop::test::XServer x;
    if (!GTEST_FLAG_GET(list_tests)) {
        QSize size = quillop::test::XServer::defaultSize;
        const QStringList screen = qEnvironmentVariable("QUILLOP_X11_SCREEN").split('x');
        if (screen.size() == 2) size = QSize(screen[0].toInt(), screen[1].toInt());
        if (!x.start(size)) return 2;
        quillop::test::XServer::setShared(&x);
        setenv("DISPLAY", x.display().toUtf8().constData(), 1);
        setenv("XAUTHORITY", x.authority().toUtf8().constData(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
#endif

    std::unique_ptr<QCoreApplication> app;
#if defined(QUILLOP_TEST_APP_WIDGETS) || defined(QUILLOP_TEST_APP_X11)
    app = std::make_unique<QApplication>(argc, argv);
#elif defined(QUILLOP_TEST_APP_GUI)
    app = std::make_unique<QGuiApplication>(argc, argv);
#else
    app = std::make_unique<QCoreApplication>(argc, argv);
#endif
    app->setOrganizationName("Quillop");
    app->setApplicationName("Quillop");
    const int result = RUN_ALL_TESTS();
    // Servers and queues finish tearing down through the main thread's event loop, sometimes after a last
    // holder on another thread lets go: give them a few turns so that the process ends with nothing pending.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(5);
    }
    return result;
}
