/*
 * Launches a program in a throwaway home directory and ends it again. The constructor makes the
 * folders, so a test can put files there before start() points the environment at them and spawns
 * the child. The destructor goes through stop(), so an unclean exit fails the test even if it
 * never called stop() itself.
 */
#include "support/AppProcess.h"

#include "support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <linux/close_range.h>
#include <sys/resource.h>
#include <unistd.h>

namespace quillop::test {

AppProcess::AppProcess(QString program) : program_(std::move(program)) {
    if (!home_.isValid()) return;
    for (const char* folder : {"config/Quillop", "data", "cache", "state", "runtime"}) QDir(home()).mkpath(folder);
    // Owner-only access, as the XDG convention demands of a runtime directory.
    QFile::setPermissions(homePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

AppProcess::~AppProcess() {
    stop();
}

QProcessEnvironment AppProcess::headless() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

bool AppProcess::start(QProcessEnvironment environment, const QStringList& arguments) {
    // Inserted over the caller's environment, so these values win over any it already holds.
    environment.insert("HOME", home());
    environment.insert("XDG_CONFIG_HOME", homePath("config"));
    environment.insert("XDG_DATA_HOME", homePath("data"));
    environment.insert("XDG_CACHE_HOME", homePath("cache"));
    environment.insert("XDG_STATE_HOME", homePath("state"));
    environment.insert("XDG_RUNTIME_DIR", homePath("runtime"));
    // Neither the machine's Bluetooth nor another Quillop of the session.
    environment.insert("DBUS_SESSION_BUS_ADDRESS",
                       sessionBus_.isEmpty() ? "unix:path=" + homePath("runtime/no-session-bus") : sessionBus_);
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + homePath("runtime/no-system-bus"));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    // Copied into the lambda by value, as that runs in the child between fork and exec; 0 leaves
    // the inherited limit alone.
    const rlim_t limit = rlim_t(descriptorLimit_);
    endWithTest(process_, [limit] {
        if (limit == 0) return;
        // Only what the program opens counts: whatever the test or its runner had open closes as it starts.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_NOFILE, &bound);
    });
    process_.start(program_, arguments);
    return process_.waitForStarted(10000);
}

bool AppProcess::waitForPort(int port, std::chrono::milliseconds limit) {
    QDeadlineTimer deadline(limit);
    while (!deadline.hasExpired() && isRunning()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (probe.waitForConnected(200)) return true;
        // A refused connection fails at once, so this pause keeps the loop from spinning.
        QThread::msleep(50);
    }
    return false;
}

void AppProcess::stop() {
    // After kill() or an earlier stop() there is nothing to check, so the destructor adds no
    // failure.
    if (!isRunning()) return;
    ::kill(pid_t(pid()), SIGTERM);
    const bool ended = process_.waitForFinished(15000);
    EXPECT_TRUE(ended) << "the application did not end after SIGTERM";
    if (!ended) {
        // SIGTERM has already had its 15 seconds, hence no further grace before SIGKILL; returning
        // skips exit checks that could only repeat the failure.
        stopProcess(process_, std::chrono::milliseconds(0));
        return;
    }
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process_.exitCode(), 0);
}

void AppProcess::kill() {
    if (!isRunning()) return;
    ::kill(pid_t(pid()), SIGKILL);
    EXPECT_TRUE(process_.waitForFinished(15000)) << "the application did not end after SIGKILL";
}

} // namespace quillop::test
