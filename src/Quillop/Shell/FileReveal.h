#pragma once

#include <QDBusConnection>
#include <QUrl>

#include <vector>

namespace quillop {

// Shows files selected in the desktop's file manager, all in one window, through the freedesktop FileManager1
// service on `bus`; without such a service, or when it refuses, the folder that holds them opens instead.
void revealFiles(const std::vector<QUrl>& files, const QUrl& folder,
                 QDBusConnection bus = QDBusConnection::sessionBus());

// Opens a folder in the desktop's file manager.
void openFolder(const QUrl& folder);

} // namespace quillop
