/*
 * Runs a private dbus-daemon from a configuration written to a temporary folder and reads the
 * address it prints. That address reaches started programs through their environment and QtDBus
 * through named connections. A failed step in the constructor returns early and leaves the address
 * empty, which is what isRunning() reports. The destructor closes the connections first, then
 * stops the peers, newest first, and the daemon last.
 */
#include "Quillop/support/PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace quillop::test {

namespace {

constexpr const char* configuration =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateSessionBus::PrivateSessionBus() {
    if (!folder_.isValid()) return;
    QFile config(folder_.filePath("bus.conf"));
    if (!config.open(QIODevice::WriteOnly)) return;
    config.write(QString::fromLatin1(configuration).arg(folder_.path()).toUtf8());
    config.close();
    // With --nofork the daemon stays this QProcess's own child, so stop() reaches it; the address
    // goes to descriptor 1, the output read below.
    daemon_.start("dbus-daemon", {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
    if (!daemon_.waitForStarted(5000)) return;
    // Output may arrive in pieces, so this waits for a whole line, in slices of 100 ms and for
    // about 5 s at most.
    QDeadlineTimer deadline(5000);
    while (!daemon_.canReadLine() && !deadline.hasExpired()) daemon_.waitForReadyRead(100);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (!address_.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    for (auto it = peers_.rbegin(); it != peers_.rend(); ++it) stop(it->get());
    stop(&daemon_);
}

QDBusConnection PrivateSessionBus::connect(const QString& name) const {
    const_cast<QStringList&>(connections_).append(name);
    return QDBusConnection::connectToBus(address_, name);
}

QProcess* PrivateSessionBus::start(const QString& program, const QStringList& arguments, const QByteArray& input) {
    auto process = std::make_unique<QProcess>();
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    if (!process->waitForStarted(5000)) return nullptr;
    if (!input.isEmpty()) {
        process->write(input);
        process->waitForBytesWritten(5000);
    }
    // A program that reads its input to the end goes on only once it is closed, even when nothing
    // was written.
    process->closeWriteChannel();
    // The bus owns the process; the returned pointer stays valid as the vector grows, since only
    // the unique_ptr moves.
    peers_.push_back(std::move(process));
    return peers_.back().get();
}

bool PrivateSessionBus::waitForName(const QString& name, std::chrono::milliseconds limit) const {
    QDBusConnection bus = connect("quillop-test-watcher");
    QDeadlineTimer deadline(limit);
    while (!deadline.hasExpired()) {
        // Without a connection interface() is null, and the loop runs out its limit and returns
        // false.
        if (bus.interface() && bus.interface()->isServiceRegistered(name).value()) return true;
        QThread::msleep(20);
    }
    return false;
}

void PrivateSessionBus::stop(QProcess* process) {
    if (!process || process->state() == QProcess::NotRunning) return;
    process->terminate();
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(3000);
    }
}

} // namespace quillop::test
