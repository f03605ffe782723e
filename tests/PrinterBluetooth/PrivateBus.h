#pragma once

// A D-Bus daemon of the test's own, started on a socket in /tmp and stopped by its pid, and named connections to
// it that are closed again with it.

#include <QDBusConnection>
#include <QProcess>
#include <QString>

#include <vector>

namespace quillop::test {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }
    // A new connection to the bus, closed when the bus stops.
    QDBusConnection connect(const QString& role);

private:
    QProcess daemon_;
    QString address_;
    std::vector<QString> names_;
};

} // namespace quillop::test
