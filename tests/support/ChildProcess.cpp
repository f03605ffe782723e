/*
 * Ties child processes to the test that starts them and ends them. runTool() builds on the other
 * two: endWithTest() must come before start(), since its modifier runs in the child during launch,
 * and stopProcess() ends a tool that overran its limit.
 */
#include "support/ChildProcess.h"

#include <csignal>
#include <sys/prctl.h>

namespace quillop::test {

void endWithTest(QProcess& process, std::function<void()> inChild) {
    process.setChildProcessModifier([inChild = std::move(inChild)] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (inChild) inChild();
    });
}

void stopProcess(QProcess& process, std::chrono::milliseconds grace) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(int(grace.count()))) {
        process.kill();
        process.waitForFinished(-1);
    }
}

ToolResult runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                   std::chrono::milliseconds limit) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    endWithTest(tool);
    tool.start(program, arguments, QIODevice::ReadOnly);
    // Also false when the tool could not start; stopProcess() then returns at once and the code is
    // -1.
    if (!tool.waitForFinished(int(limit.count()))) {
        stopProcess(tool);
        return {-1, tool.readAllStandardOutput()};
    }
    const int code = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return {code, tool.readAllStandardOutput()};
}

} // namespace quillop::test
