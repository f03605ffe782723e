/*
 * Hands the files' URIs to the file manager over D-Bus and returns before the reply comes. A
 * missing bus connection and a failed call both end in openFolder instead.
 */
#include "Quillop/Shell/FileReveal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QStringList>

namespace quillop {

void revealFiles(const std::vector<QUrl>& files, const QUrl& folder, QDBusConnection bus) {
    if (!bus.isConnected()) return openFolder(folder);
    QStringList uris;
    for (const QUrl& file : files) uris << file.toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes the URIs and then a startup id, left empty here.
    call << uris << QString();
    // The watcher has no parent, so the handler below must delete it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
        // No file manager answers on the bus: the folder at least.
        if (watcher->isError()) openFolder(folder);
        watcher->deleteLater();
    });
}

void openFolder(const QUrl& folder) {
    QDesktopServices::openUrl(folder);
}

} // namespace quillop
