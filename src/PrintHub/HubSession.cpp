#include "PrintHub/HubSession.h"

#include "Runtime/RealClock.h"

#include <QThread>

namespace quillop {

HubSession::HubSession(QSslConfiguration tls, Clock* clock)
    : tls_(std::move(tls)), clock_(clock ? clock : &RealClock::shared()) {}

HubSession::~HubSession() {
    std::lock_guard lock(mutex_);
    for (auto& [thread, manager] : managers_) {
        if (!manager) continue;
        if (thread == QThread::currentThread())
            delete manager.data();
        else
            manager->deleteLater();
    }
}

std::shared_ptr<HubSession> HubSession::shared() {
    // Kept to the very end of the process: its managers must not outlive the application object's teardown.
    static const auto* session = new std::shared_ptr<HubSession>(std::make_shared<HubSession>());
    return *session;
}

QNetworkAccessManager* HubSession::manager() {
    QThread* thread = QThread::currentThread();
    std::lock_guard lock(mutex_);
    auto& manager = managers_[thread];
    if (!manager) {
        manager = new QNetworkAccessManager;
        // A thread that ends takes its manager with it.
        QObject::connect(thread, &QThread::finished, manager, &QObject::deleteLater, Qt::DirectConnection);
    }
    return manager;
}

} // namespace quillop
