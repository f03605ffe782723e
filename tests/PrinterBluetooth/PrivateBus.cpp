/*
 * Runs a dbus-daemon child process, takes the first line it prints as the bus address, and hands
 * out named Qt connections that the destructor drops before ending the daemon.
 */
#include "PrivateBus.h"

#include <atomic>

namespace quillop::test {

PrivateBus::PrivateBus() {
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address")});
    daemon_.start();
    if (!daemon_.waitForStarted(5000)) return;
    // Each wait lasts up to 5 s. If the daemon prints nothing, address_ stays empty and
    // isRunning() answers false.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(3000)) {
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }
}

QDBusConnection PrivateBus::connect(const QString& role) {
    static std::atomic<int> counter{0};
    // The counter is shared by all instances, so a repeated role still gets its own connection
    // name.
    const QString name = QStringLiteral("quillop-test-%1-%2").arg(role).arg(++counter);
    names_.push_back(name);
    return QDBusConnection::connectToBus(address_, name);
}

} // namespace quillop::test
