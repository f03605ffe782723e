#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace quillop {

// Tells when the system has woken from sleep: logind's PrepareForSleep(false) on the system bus. The
// subscription is asynchronous and asks nothing of logind, so a system without logind (or without a system
// bus) simply never reports a wake.
class SystemWake final : public QObject {
    Q_OBJECT
public:
    explicit SystemWake(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    // Called on this object's thread after each wake.
    std::function<void()> onWake = [] {};

    // Whether the signal is subscribed to (false without a bus).
    bool isWatching() const { return watching_; }

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    bool watching_ = false;
};

} // namespace quillop
