/*
 * Keeps the process's one desktop object and carries out the application's own version of it. The
 * object is made on first use unless another was set before. Revealing a file asks the file
 * manager over D-Bus without waiting and falls back to opening the folder; a failure goes to a
 * message box, or to the log where no dialog can be shown.
 */
#include "Quillop/ScreenPaper/PaperDesktop.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTextDocument>
#include <QtDebug>

namespace quillop {

namespace {

// The one slot that current and setCurrent share. While it is empty, the next call of current
// fills it, so setting a null pointer brings the application's own desktop back.
std::shared_ptr<PaperDesktop>& installed() {
    static std::shared_ptr<PaperDesktop> desktop;
    return desktop;
}

// Whether a dialog can reach anyone: these platforms draw into memory or nowhere.
bool canShowDialogs() {
    // Message boxes need a QApplication; with a plainer application object, or none, the cast
    // gives null.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

PaperDesktop& PaperDesktop::current() {
    std::shared_ptr<PaperDesktop>& desktop = installed();
    if (!desktop) desktop = std::make_shared<SystemPaperDesktop>();
    return *desktop;
}

void PaperDesktop::setCurrent(std::shared_ptr<PaperDesktop> desktop) {
    // This lets go of the previous desktop, so a reference from current must not be kept across
    // the call.
    installed() = std::move(desktop);
}

std::string PaperDesktop::couldNotSaveMessage(const std::string& title) {
    return "Couldn't save “" + title + "”";
}

SystemPaperDesktop::SystemPaperDesktop(QDBusConnection bus, std::function<void(const QUrl&)> openFolder)
    : bus_(std::move(bus)), openFolder_(std::move(openFolder)) {
    // Filled in here because calling an empty std::function throws.
    if (!openFolder_) openFolder_ = [](const QUrl& folder) { QDesktopServices::openUrl(folder); };
}

void SystemPaperDesktop::reveal(const QString& file) {
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(file).absolutePath());
    if (!bus_.isConnected()) {
        openFolder_(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs, even for one file, and a startup id.
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    // The call doesn't block the interface. A file manager that stays silent for 5000 ms counts as
    // an error, and then the folder opens.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000));
    // No file manager on the bus, or one that failed: the folder opens in whatever shows folders.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [open = openFolder_, folder](QDBusPendingCallWatcher* finished) {
                         // The handler uses its own copies of the opener and the folder, not this
                         // object, which may have been replaced before the answer comes.
                         if (finished->isError()) open(folder);
                         // The watcher has no parent and is still emitting its signal here, so it
                         // is deleted later, from the event loop.
                         finished->deleteLater();
                     });
}

void SystemPaperDesktop::couldNotSave(const std::string& title, const std::string& reason) {
    const QString message = QString::fromStdString(couldNotSaveMessage(title));
    if (!canShowDialogs()) {
        qWarning().noquote() << message + ": " + QString::fromStdString(reason);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Quillop"), message, QMessageBox::Ok);
    // The title came from whoever sent the print: shown as it stands.
    box->setTextFormat(Qt::PlainText);
    // The reason can hold a file path; converting it keeps characters such as < and & from being
    // read as markup.
    box->setInformativeText(Qt::convertFromPlainText(QString::fromStdString(reason)));
    // open returns at once, so the box has to delete itself when it is closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    box->raise();
    box->activateWindow();
}

} // namespace quillop
