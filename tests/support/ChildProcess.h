#pragma once

// Programs that a test starts beside itself (an X server, a compositor, a tray, the built application): each
// is told to end when the test process ends, however it ends (a failed assertion, a crash, a kill by the
// test runner), and is stopped by its own id, gently first.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <utility>

namespace quillop::test {

// Makes `process`, once started, receive SIGTERM when the thread that starts it ends; `inChild` runs in the
// child too, just before the program starts (it may only make async-signal-safe calls).
void endWithTest(QProcess& process, std::function<void()> inChild = {});

// SIGTERM, then SIGKILL after `grace`; waits until the process has ended.
void stopProcess(QProcess& process, std::chrono::milliseconds grace = std::chrono::seconds(3));

// Runs `program` to its end (bounded by `limit`, then killed): its exit code (-1 when it crashed, timed out
// or could not start) and its standard output. Its standard error goes to the test's log.
struct ToolResult {
    int code = -1;
    QByteArray output;
    bool ok() const { return code == 0; }
};
ToolResult runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                   std::chrono::milliseconds limit = std::chrono::seconds(30));

} // namespace quillop::test
