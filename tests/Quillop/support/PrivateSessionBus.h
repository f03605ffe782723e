#pragma once

// A session bus of the test's own: a dbus-daemon that activates no service, so only the peers the test
// starts are on it. The address is exported for libraries that read it from the environment; QtDBus code
// gets a named connection to it. Every process started here is stopped by its own id at the end.

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

namespace quillop::test {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }
    // A new connection of the test's own to this bus.
    QDBusConnection connect(const QString& name) const;

    // Starts `program` with this bus in its environment, writes `input` to it and closes its input.
    QProcess* start(const QString& program, const QStringList& arguments, const QByteArray& input = {});
    // Waits (in real time, bounded) until `name` has an owner on the bus.
    bool waitForName(const QString& name, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Stops a process this bus started.
    static void stop(QProcess* process);

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    std::vector<std::unique_ptr<QProcess>> peers_;
    QStringList connections_;
};

} // namespace quillop::test
