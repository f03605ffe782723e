#pragma once

#include "Runtime/Clock.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslConfiguration>

#include <map>
#include <memory>
#include <mutex>

class QThread;

namespace quillop {

// What the hub's requests share: the TLS configuration, the clock of their time-outs, and one
// QNetworkAccessManager per thread (it belongs to the thread that made it; the hub is asked from the
// agent's thread and from the main thread). Connections are reused only within one session, so a session's
// TLS configuration is the only one its connections were made with.
class HubSession {
public:
    // `tls` is the default configuration, which verifies the hub's certificate; a test may add its CA.
    explicit HubSession(QSslConfiguration tls = QSslConfiguration::defaultConfiguration(), Clock* clock = nullptr);
    ~HubSession();
    HubSession(const HubSession&) = delete;
    HubSession& operator=(const HubSession&) = delete;

    // The process's session: default TLS configuration, the real clock.
    static std::shared_ptr<HubSession> shared();

    // This thread's manager, made on first use and released when the thread ends or the session goes.
    QNetworkAccessManager* manager();
    const QSslConfiguration& tls() const { return tls_; }
    Clock& clock() const { return *clock_; }

private:
    QSslConfiguration tls_;
    Clock* clock_;
    std::mutex mutex_;
    std::map<QThread*, QPointer<QNetworkAccessManager>> managers_;
};

} // namespace quillop
