#include "Quillop/UnixSignals.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    // Without a display (a server, a CI machine) the application still runs: its print server and hub link
    // need no window.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Before any thread starts, so that every thread inherits the blocked termination signals.
    quillop::UnixSignals::blockTerminationSignals();

    QApplication app(argc, argv);
    QApplication::setOrganizationName("Quillop");
    QApplication::setApplicationName("Quillop");
    QApplication::setQuitOnLastWindowClosed(false);

    quillop::UnixSignals termination;
    QObject::connect(&termination, &quillop::UnixSignals::terminationRequested, &app, [](int) { QApplication::quit(); });
    return app.exec();
}
