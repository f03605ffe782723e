/*
 * Checks the Bonjour advertiser in three steps: the bytes of its TXT record, its answers when no
 * bus can be reached, and real registrations with avahi-daemon. The last step needs a network of
 * its own, so one test starts this same program again under unshare, and an environment variable
 * tells the copy that it is inside. There the fixture brings up loopback, a system bus and the
 * daemon, in that order because each needs the one before, and shares them between its tests. The
 * outer test then judges the copy by its exit code and its printed summary.
 */
#include "PrintServer/BonjourAdvertiser.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace quillop {
namespace {

using Items = BonjourAdvertiser::TXTItems;

// In a TXT record one length byte precedes each item, so an item, key and equals sign included,
// can hold 255 bytes at most. The first item has 300 and loses its last 45, the second has exactly
// 255 and stays whole.
TEST(BonjourTXT, ItemsKeepTheirOrderAndAreCutToTheirLengthByte) {
    const std::string value300(300 - 2, 'v'); // "k=" and 298 bytes: 300 in all
    const std::string value255(255 - 2, 'w');
    const auto record = BonjourAdvertiser::txtRecord({{"k", value300}, {"x", value255}, {"rp", "ipp/print"}});
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[0].size(), 255u);
    EXPECT_EQ(std::string(record[0].begin(), record[0].end()), ("k=" + value300).substr(0, 255));
    EXPECT_EQ(record[1].size(), 255u);
    EXPECT_EQ(std::string(record[2].begin(), record[2].end()), "rp=ipp/print");
    EXPECT_TRUE(BonjourAdvertiser::txtRecord({}).empty());
}

TEST(BonjourAdvertiserWithoutDaemon, AnswersFalseAndStaysIdle) {
    // A system bus address where nothing listens: no daemon can be reached.
    const QByteArray saved = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/quillop-no-bus");
    {
        // The inner block destroys the advertiser while the dead address is still in force, before
        // the old one is put back.
        BonjourAdvertiser advertiser;
        advertiser.stop(); // nothing held: nothing happens
        EXPECT_FALSE(advertiser.advertise("Quillop", 8631, {{"rp", "ipp/print"}}));
        EXPECT_EQ(advertiser.registeredName(), "");
        // A failed attempt leaves the advertiser usable: a second call runs again and answers the
        // same.
        EXPECT_FALSE(advertiser.advertise("Quillop", 8631, {}));
    }
    // An unset variable reads back as empty, so it is unset again rather than set to nothing.
    // Later tests in this process, and the copy started below, inherit whatever stands here.
    if (saved.isEmpty())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", saved);
}

// The real daemon runs in a network namespace of the test's own: the test program starts itself again under
// unshare, and the copy inside runs the test below with a private system bus and avahi-daemon on loopback.
constexpr const char* insideVariable = "QUILLOP_BONJOUR_INSIDE";

bool hasProgram(const char* name) {
    // Daemons often live in the sbin folders, which need not be on the PATH, so those are searched
    // second.
    return !QStandardPaths::findExecutable(name).isEmpty() ||
           !QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"}).isEmpty();
}

TEST(BonjourAvahi, RegistersInAPrivateNetwork) {
    if (qEnvironmentVariableIsSet(insideVariable)) GTEST_SKIP() << "runs only from outside";
    if (geteuid() != 0 || !hasProgram("unshare") || !hasProgram("avahi-daemon") || !hasProgram("dbus-daemon") ||
        !hasProgram("avahi-browse"))
        GTEST_SKIP() << "needs root, unshare, dbus-daemon, avahi-daemon and avahi-browse";
    QProcess inside;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(insideVariable, "1");
    inside.setProcessEnvironment(environment);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    // The new network namespace starts with nothing but a loopback device that is down. The mount
    // namespace keeps the fixture's mounts over /run out of the real system. The filter limits the
    // copy to the fixture's tests, so it does not start a further copy.
    inside.start("unshare", {"--net", "--mount", "--fork", QCoreApplication::applicationFilePath(),
                             "--gtest_filter=BonjourAvahiInside.*"});
    ASSERT_TRUE(inside.waitForStarted(5000));
    const bool finished = inside.waitForFinished(90000);
    if (!finished) inside.kill(), inside.waitForFinished(5000);
    const QByteArray output = inside.readAll();
    EXPECT_TRUE(finished);
    EXPECT_EQ(inside.exitCode(), 0) << output.toStdString();
    // The exit code is also 0 when tests are skipped, so the summary has to show that both really
    // ran. Another test in the fixture means raising this number.
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.toStdString();
}

// Runs a command to its end (bounded) and answers its output.
QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000)) process.kill(), process.waitForFinished(2000);
    if (exitCode) *exitCode = process.exitCode();
    // Standard error follows standard output as a block, so the two are not in the order in which
    // they were printed.
    return process.readAllStandardOutput() + process.readAllStandardError();
}

// Holds the private bus and daemon for the whole suite in static members. Suite setup and teardown
// run outside the namespace too, where the tests are skipped, so the setup checks the variable
// itself and the teardown copes with members that were never set.
class BonjourAvahiInside : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!qEnvironmentVariableIsSet(insideVariable)) return;
        folder = new QTemporaryDir();
        const QString sh = "ip link set lo up; ip link set lo multicast on; ip route add 224.0.0.0/4 dev lo; "
                           "mount -t tmpfs tmpfs /run/dbus 2>/dev/null || (mkdir -p /run/dbus && mount -t tmpfs "
                           "tmpfs /run/dbus); mkdir -p /run/avahi-daemon; mount -t tmpfs tmpfs /run/avahi-daemon";
        run("sh", {"-c", sh});
        const QByteArray pid = run("dbus-daemon", {"--system", "--fork", "--print-pid"});
        // The bus puts itself in the background, so this printed number is the one handle left for
        // stopping it. Output that is not a plain number converts to 0.
        dbusPid = pid.trimmed().toLongLong();
        QFile conf(folder->filePath("avahi.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.write("[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo\n[publish]\npublish-workstation=no\n");
        conf.close();
        avahi = new QProcess();
        avahi->start("avahi-daemon", {"--no-drop-root", "--no-chroot", "--no-rlimits", "-f", conf.fileName()});
        avahi->waitForStarted(5000);
        // Starting the process does not mean that it answers yet. The check exits with 0 once the
        // daemon runs, and the loop gives up after 100 tries.
        for (int i = 0; i < 100; ++i) {
            int code = 1;
            run("avahi-daemon", {"--check"}, &code);
            if (code == 0) break;
            QThread::msleep(100);
        }
        QThread::msleep(500); // the daemon finishes probing its host name
    }
    static void TearDownTestSuite() {
        if (avahi) {
            avahi->terminate();
            if (!avahi->waitForFinished(5000)) avahi->kill(), avahi->waitForFinished(2000);
            delete avahi;
            avahi = nullptr;
        }
        // Zero means no bus was started; passed to kill it would signal the whole process group of
        // the test itself.
        if (dbusPid > 0) ::kill(pid_t(dbusPid), SIGTERM);
        delete folder;
        folder = nullptr;
    }
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(insideVariable)) GTEST_SKIP() << "runs only inside its own network";
    }

    // The resolved "=" lines of avahi-browse for a type, retried while the daemon resolves.
    static QList<QByteArray> browse(const QString& type, const QByteArray& mustContain) {
        QList<QByteArray> lines;
        for (int i = 0; i < 20; ++i) {
            // The options resolve each service, stop after the current list, keep raw type names
            // and print fields separated by semicolons.
            lines = run("avahi-browse", {"-r", "-t", "-k", "-p", type}).split('\n');
            for (const auto& line : lines)
                if (line.contains(mustContain)) return lines;
            QThread::msleep(250);
        }
        // After 20 tries the last output is returned all the same, so that a failing caller can
        // show what was seen.
        return lines;
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline QProcess* avahi = nullptr;
    static inline qint64 dbusPid = 0;
};

TEST_F(BonjourAvahiInside, QueueIsBrowsableWithItsTXTRecordAndSubtypes) {
    BonjourAdvertiser advertiser;
    ASSERT_TRUE(advertiser.advertise("Quillop Test", 8631,
                                     {{"txtvers", "1"}, {"rp", "ipp/print"}, {"ty", "MXW-W5 Thermal Printer"}}));
    EXPECT_EQ(advertiser.registeredName(), "Quillop Test");

    // The parsable output writes special characters as a backslash and three decimal digits, so a
    // space, code 32, becomes \032.
    const auto lines = browse("_ipp._tcp", "Quillop\\032Test");
    QByteArray resolved;
    // Lines starting with a plus announce a service without its details; those with an equals sign
    // carry host, address, port and TXT record.
    for (const auto& line : lines)
        if (line.startsWith("=") && line.contains("Quillop\\032Test")) resolved = line;
    ASSERT_FALSE(resolved.isEmpty()) << lines.join('\n').toStdString();
    const auto fields = resolved.split(';');
    ASSERT_GE(fields.size(), 10);
    // Counted from 0, field 8 is the port and field 9 the TXT items, in the order in which they
    // were advertised.
    EXPECT_EQ(fields[8], "8631");
    EXPECT_EQ(fields[9], "\"txtvers=1\" \"rp=ipp/print\" \"ty=MXW-W5 Thermal Printer\"");

    for (const char* subtype : {"_universal._sub._ipp._tcp", "_print._sub._ipp._tcp"}) {
        const QByteArray listed = run("avahi-browse", {"-t", "-k", "-p", subtype});
        EXPECT_TRUE(listed.contains("Quillop\\032Test")) << subtype << ": " << listed.toStdString();
    }

    // Advertising again leaves one registration, the new one; stop withdraws it.
    ASSERT_TRUE(advertiser.advertise("Quillop Again", 8632, {}));
    const auto again = browse("_ipp._tcp", "Quillop\\032Again");
    EXPECT_TRUE(again.join('\n').contains("Quillop\\032Again;_ipp._tcp;local;"));
    advertiser.stop();
    EXPECT_EQ(advertiser.registeredName(), "");
}

TEST_F(BonjourAvahiInside, TakesAnotherNameWhenTheNameIsTaken) {
    QProcess other;
    other.start("avahi-publish-service", {"Quillop Clash", "_ipp._tcp", "9999", "rp=other"});
    ASSERT_TRUE(other.waitForStarted(5000));
    // The result is not needed, only the wait: the other service must hold the name before the
    // advertiser asks for it. The closing semicolon marks the end of the name field, so a longer
    // name does not match.
    browse("_ipp._tcp", "Quillop\\032Clash;");
    BonjourAdvertiser advertiser;
    EXPECT_TRUE(advertiser.advertise("Quillop Clash", 8631, {{"rp", "ipp/print"}}));
    EXPECT_EQ(advertiser.registeredName(), "Quillop Clash #2");
    // The name ends in a space, a hash sign and a 2. The first two are escaped as \032 and \035,
    // and the 2 follows directly, which gives \0352.
    const auto lines = browse("_ipp._tcp", "Quillop\\032Clash\\032\\0352");
    EXPECT_TRUE(lines.join('\n').contains("Quillop\\032Clash\\032\\0352")) << lines.join('\n').toStdString();
    other.terminate();
    other.waitForFinished(5000);
}

} // namespace
} // namespace quillop
