#include "Paint/BundledFonts.h"
#include "PrintRendering/ImageFile.h"
#include "Quillop/Hub/HubDesktopEntry.h"
#include "Quillop/Hub/HubInstance.h"
#include "Quillop/MainWindow/MainWindowController.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/ManagedPrinters.h"
#include "Quillop/Shell/LoginItem.h"
#include "Quillop/Shell/MessageDialog.h"
#include "Quillop/Shell/StatusItemController.h"
#include "Quillop/Shell/UnixSignals.h"
#include "Runtime/DescriptorLimit.h"
#include "Runtime/PoolThreads.h"
#include "Runtime/RealClock.h"

#include <QApplication>
#include <QDBusConnection>
#include <QSystemTrayIcon>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>

int main(int argc, char** argv) {
    // The screen paper and the pins need global window positions and the pointer's global position, which only
    // X11 gives: with an X display (XWayland included) the application asks for it. Without any display (a
    // server, a CI machine) it still runs: its print server and hub link need no window. A platform asked for
    // by name is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        if (qEnvironmentVariableIsSet("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        else if (!qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    // Before any thread starts, so that every thread inherits the blocked termination signals.
    quillop::UnixSignals::blockTerminationSignals();
    // Each connection of the print server costs a descriptor: the server is given as many as the system allows
    // this process, and sizes its bound of connections to them.
    quillop::raiseDescriptorLimit();

    QApplication app(argc, argv);
    // Qt's own pool (its painter's fills, its image scaling, for prints too) has all its threads made now, while
    // descriptors are to be had, and keeps them. Each costs a descriptor for the life of the process: under a
    // tight limit one does, so that the print port keeps the rest.
    constexpr std::uint64_t generousLimit = 256;
    constexpr int mostPoolThreads = 16;
    quillop::keepPoolThreads(
        *QThreadPool::globalInstance(),
        quillop::descriptorLimit() >= generousLimit ? std::min(QThread::idealThreadCount(), mostPoolThreads) : 1);
    QApplication::setOrganizationName("Quillop");
    QApplication::setApplicationName("Quillop");
    QApplication::setQuitOnLastWindowClosed(false);

    // One Quillop a session: a later launch (a hub link opened from a browser) hands its links to the running
    // one and ends. Without a session bus this one simply runs.
    quillop::HubInstance instance;
    if (instance.claim() == quillop::HubInstance::Claim::another)
        return instance.forward(quillop::HubInstance::linksIn(QApplication::arguments())) ? EXIT_SUCCESS : EXIT_FAILURE;
    // The entries the desktop starts this application from (links, login) start this program.
    quillop::installHubDesktopEntry(QApplication::applicationFilePath());
    quillop::LoginItem(QApplication::applicationFilePath()).followProgram();

    // The bundled bitmap faces and the display faces, before anything draws text in them.
    quillop::BundledFonts::setUp();
    // The picture decoders too, before the print port's clients may hold every descriptor there is.
    quillop::ImageFile::loadDecoders();

    // The process's own clock, not one of main's: a hub agent stopped at quit finishes its last request on its
    // own thread and may still read the clock while main unwinds.
    quillop::RealClock& clock = quillop::RealClock::shared();
    quillop::AppModel model(clock, [&clock](quillop::AppSettings& settings, bool lighterWhenHot, int intensity) {
        return std::make_unique<quillop::ManagedPrinters>(
            settings, lighterWhenHot, intensity, clock,
            quillop::ManagedPrinters::blueZ(clock, QDBusConnection::systemBus()));
    });
    // Launch has finished: the main window (made on its first show), the tray item, then the model starts.
    quillop::MainWindowController window(model);
    model.openWindow = [&window] { window.show(); };
    quillop::StatusItemController statusItem(model);
    // Launching the application again brings its window forward.
    instance.onActivate = [&model] { model.openWindow(); };
    // Links opened later (a hub link from a browser), one after the other.
    instance.onOpenURL = [&model](const QString& url) { model.linkHub(url.toStdString()); };
    model.start();
    // A termination signal quits whatever the windows say, and drops what waits for the port at once, on the
    // signals' own thread: the main thread may be far behind the port's clients. One that came earlier waits.
    quillop::UnixSignals termination;
    QObject::connect(
        &termination, &quillop::UnixSignals::terminationRequested, &model,
        [&model](int) {
            quillop::AppModel::dropPortWork();
            QMetaObject::invokeMethod(
                &model,
                [&model] {
                    if (!model.quit()) QApplication::exit(0);
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    termination.start();
    // Without a tray to hold the application's item, the window is the only way in: it opens at once, and closing
    // it leaves the application running (the item appears if a tray starts later). With no screen at all the
    // application serves prints only.
    if (!QSystemTrayIcon::isSystemTrayAvailable() && quillop::canShowWindows()) model.openWindow();
    // The links this launch was given.
    for (const QString& url : quillop::HubInstance::linksIn(QApplication::arguments()))
        model.linkHub(url.toStdString());
    return app.exec();
}
