#pragma once

// The built application, run as a user runs it: a home and XDG folders of its own (settings can be written
// there before it starts), neither the machine's buses nor another Quillop of the session, its output in the
// test's log, and a stop by SIGTERM after which it must end by itself and cleanly.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>

namespace quillop::test {

class AppProcess {
public:
    explicit AppProcess(QString program);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    bool isValid() const { return home_.isValid(); }
    QString home() const { return home_.path(); }
    QString homePath(const QString& name) const { return home_.filePath(name); }
    // Where the application keeps its settings.
    QString settingsFile() const { return home_.filePath("config/Quillop/Quillop.conf"); }
    // The session bus the application is to use; by default it has none.
    void setSessionBus(const QString& address) { sessionBus_ = address; }
    // Starts the application under this limit of open descriptors (soft and hard, as `ulimit -n` sets it), with
    // none of the test's own left open in it; by default it has the test's limit.
    void setDescriptorLimit(std::uint64_t limit) { descriptorLimit_ = limit; }

    // The machine's environment with Qt offscreen: the application without a display.
    static QProcessEnvironment headless();
    // Starts the application in `environment` (XServer::environment() puts it on an X server), the private
    // folders on top; false when it could not start.
    bool start(QProcessEnvironment environment = headless(), const QStringList& arguments = {});
    // A bound for the application's start that only a hung one reaches: on a loaded two-core machine a sound
    // start can take tens of seconds.
    static constexpr std::chrono::seconds startLimit{60};
    // Waits (bounded) until the application takes connections on `port` of loopback; false when it ended first.
    bool waitForPort(int port, std::chrono::milliseconds limit = startLimit);
    // SIGTERM, then a bounded wait; the test fails unless the application ends by itself with code 0.
    void stop();
    // SIGKILL, as a crash or a power cut ends it, and a bounded wait until it has ended.
    void kill();
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    qint64 pid() const { return process_.processId(); }

private:
    QString program_;
    QTemporaryDir home_;
    QString sessionBus_;
    std::uint64_t descriptorLimit_ = 0;
    QProcess process_;
};

} // namespace quillop::test
