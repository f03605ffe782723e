/*
 * Reruns the current test case through `unshare` in a private mount namespace, where SmallDisk can
 * mount a tmpfs of limited size. An environment variable tells the two runs apart: the outer one
 * starts the child, relays its output and reports its failure, while the inner one goes on with
 * the case. SmallDisk fills the mount by growing a single ballast file, and frees the space by
 * removing it.
 */
#include "support/SmallDisk.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace quillop::test {

namespace {

const char* const insideVariable = "QUILLOP_OWN_MOUNT_NAMESPACE";

QStringList unshareOptions() {
    // Root may make a mount namespace alone; anyone else makes a user namespace with it, and is root there.
    QStringList options;
    // The user namespace maps the caller to root, which gives it the right to mount inside.
    if (::geteuid() != 0)
        options << "--user"
                << "--map-root-user";
    options << "--mount"
            << "--propagation"
            << "private";
    return options;
}

QString ballastPath(const QString& folder) {
    return QDir(folder).filePath("ballast");
}

} // namespace

std::optional<OutsideRun> runInOwnMountNamespace() {
    // The rerun inherits this variable, which stops it from starting yet another run.
    if (qEnvironmentVariableIsSet(insideVariable)) return std::nullopt;
    const QStringList options = unshareOptions();
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A trial run of `true` with the same options tells a system that refuses namespaces from a
    // case that fails inside one.
    if (!runTool("unshare", options + QStringList{"true"}, environment).ok())
        return OutsideRun{"this system refuses a mount namespace of the test's own (unshare " +
                          options.join(' ').toStdString() + " failed; its words are in the log above)"};

    // Needs a running test: its suite and name become the filter, so the child runs this case
    // alone.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString("%1.%2").arg(info->test_suite_name(), info->name());
    QProcessEnvironment inside = environment;
    inside.insert(insideVariable, "1");
    // Below the test runner's own time-out, so that a hang inside is reported here.
    const ToolResult run = runTool(
        "unshare",
        options + QStringList{QCoreApplication::applicationFilePath(), "--gtest_filter=" + name, "--gtest_color=no"},
        inside, std::chrono::seconds(150));
    std::cout << "----- the case in a mount namespace of its own -----\n"
              << run.output.toStdString() << "----- end of the case in its namespace -----" << std::endl;
    if (!run.ok()) ADD_FAILURE() << "The case failed in its own mount namespace (exit code " << run.code << ")";
    // No refusal, but still a value, so the macro returns from the outer case without running its
    // body.
    return OutsideRun{};
}

SmallDisk::SmallDisk(QString folder, qint64 bytes) : folder_(std::move(folder)) {
    QDir().mkpath(folder_);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    // tmpfs takes its capacity from the size option, so 2 MiB is passed as
    // "size=2097152,mode=0700".
    mounted_ = ::mount("quillop-small-disk", QFile::encodeName(folder_).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) == 0;
    EXPECT_TRUE(mounted_) << "mounting a tmpfs at " << folder_.toStdString() << ": " << std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    // A lazy unmount succeeds even while some process still has a file open there.
    if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

qint64 SmallDisk::available() const {
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folder_).constData(), &disk) != 0) return 0;
    // f_bavail counts blocks of f_frsize bytes: 512 blocks of 4096 are 2097152 bytes.
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

void SmallDisk::fill(qint64 leave) {
    // Opened for appending, so a second call goes on from the ballast already there.
    const int fd =
        ::open(QFile::encodeName(ballastPath(folder_)).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    static const QByteArray page(4096, 'b');
    while (available() > leave) {
        // The last write is cut to what is left above `leave`: with 12288 bytes free and 8192 to
        // leave, one write of 4096 ends the loop. A failed write ends it too.
        const qint64 size = leave > 0 ? std::min<qint64>(page.size(), available() - leave) : page.size();
        if (::write(fd, page.constData(), std::size_t(size)) <= 0) break;
    }
    // To the last byte: a write that finds no room at all.
    if (leave == 0)
        while (::write(fd, page.constData(), 1) == 1) {
        }
    ::close(fd);
}

void SmallDisk::empty() {
    QFile::remove(ballastPath(folder_));
}

} // namespace quillop::test
