// CUPS as a real client: a private cupsd on loopback adds the queue as an IPP Everywhere printer, and a PDF
// printed with lp reaches the backend as rows. Bounded in time; cupsd is stopped by its process id.
#include "IPPLoopbackServer.h"
#include "IPPTesting.h"
#include "support/FreePort.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillop;
using namespace quillop::test;

namespace {

// A private cupsd: its own configuration, folders and socket, running jobs as lp.
class PrivateCups {
public:
    PrivateCups() {
        char pattern[] = "/tmp/quillop-cups-XXXXXX";
        if (!mkdtemp(pattern)) return;
        root_ = pattern;
        ::chmod(pattern, 0755);
        for (const char* folder : {"spool", "spool/tmp", "cache", "state", "log", "ppd", "ssl"})
            QDir().mkpath(path(folder));
        for (const char* folder : {"spool", "spool/tmp", "cache", "state", "log"}) {
            ::chown(path(folder).toUtf8().constData(), 7, 7);
            ::chmod(path(folder).toUtf8().constData(), 0770);
        }
        port_ = test::freePort();
        write("cups-files.conf", QString("User lp\nGroup lp\nSystemGroup root\nServerRoot %1\nRequestRoot %1/spool\n"
                                         "TempDir %1/spool/tmp\nCacheDir %1/cache\nStateDir %1/state\n"
                                         "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                         "PageLog %1/log/page_log\nPrintcap %1/printcap\nFileDevice No\n")
                                     .arg(root_));
        write("cupsd.conf", QString("LogLevel debug\nListen 127.0.0.1:%1\nListen %2/cups.sock\nBrowsing No\n"
                                    "DefaultAuthType None\nWebInterface No\n"
                                    "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                                .arg(port_)
                                .arg(root_));
    }

    ~PrivateCups() {
        if (daemon_.state() != QProcess::NotRunning) {
            ::kill(pid_t(daemon_.processId()), SIGTERM);
            if (!daemon_.waitForFinished(10'000)) {
                ::kill(pid_t(daemon_.processId()), SIGKILL);
                daemon_.waitForFinished(5'000);
            }
        }
        if (!root_.isEmpty()) QDir(root_).removeRecursively();
    }

    bool start() {
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        daemon_.start("cupsd", {"-f", "-c", path("cupsd.conf"), "-s", path("cups-files.conf")});
        if (!daemon_.waitForStarted(10'000)) return false;
        // Ready once the socket answers.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20'000) {
            if (run("lpstat", {"-r"}).contains("scheduler is running")) return true;
            QThread::msleep(100);
        }
        return false;
    }

    // A client command against this cupsd, bounded in time: its output, stderr included.
    QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CUPS_SERVER", path("cups.sock"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(60'000)) {
            process.kill();
            process.waitForFinished(5'000);
        }
        if (exitCode) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return QString::fromUtf8(process.readAll());
    }

    // Waits until cupsd has made the queue's PPD from the printer's answer and loaded it. lpadmin -m everywhere
    // returns before that: cupsd asks the printer on a thread of its own, and meanwhile the queue (enabled by -E)
    // takes jobs. A job that starts while that thread loads the PPD finds none of the queue's filters and is
    // aborted as one that cannot be converted. cupsd answers a query about the queue only before or after such a
    // load, never during it, and names the made PPD's model ("... - IPP Everywhere") once it is loaded.
    bool waitForEverywhereQueue(const QString& queue) const {
        write("everywhere.test", "{\n  NAME \"The queue has the PPD made from the printer's answer\"\n"
                                 "  OPERATION Get-Printer-Attributes\n  GROUP operation-attributes-tag\n"
                                 "  ATTR charset attributes-charset utf-8\n"
                                 "  ATTR naturalLanguage attributes-natural-language en\n"
                                 "  ATTR uri printer-uri $uri\n"
                                 "  ATTR keyword requested-attributes printer-make-and-model\n"
                                 "  STATUS successful-ok\n"
                                 "  EXPECT printer-make-and-model WITH-VALUE \"/ - IPP Everywhere$/\"\n}\n");
        const QString uri = QString("ipp://127.0.0.1:%1/printers/%2").arg(port_).arg(queue);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 60'000) {
            int exitCode = -1;
            run("ipptool", {"-q", "-T", "10", uri, path("everywhere.test")}, &exitCode);
            if (exitCode == 0) return true;
            QThread::msleep(100);
        }
        return false;
    }

    // What tells why a document did not get through: the filters of the queue's PPD, which say what cupsd
    // converts documents to for the printer, and cupsd's log without its connections' chatter, which tells how
    // the queue and its PPD were made and loaded and what became of each job.
    QString report(const QString& queue) const {
        QString out = "The filters of " + queue + "'s PPD:\n";
        QFile ppd(path("ppd/" + queue + ".ppd"));
        if (ppd.open(QIODevice::ReadOnly)) {
            for (const QString& line : QString::fromUtf8(ppd.readAll()).split('\n'))
                if (line.startsWith("*cupsFilter")) out += "    " + line + "\n";
        } else {
            out += "    (no PPD)\n";
        }
        QStringList story;
        QFile log(path("log/error_log"));
        if (log.open(QIODevice::ReadOnly)) {
            for (const QString& line : QString::fromUtf8(log.readAll()).split('\n')) {
                if (line.isEmpty() || line.contains("] [Client ") || line.contains("cupsdMarkDirty") ||
                    line.contains("cupsdSetBusyState") || line.contains("Discarding unused"))
                    continue;
                story.append(line);
            }
        }
        // Its start, where the queue is made, and its end, where the last job went wrong; a job's backend
        // logs every message it exchanges with the printer in between.
        constexpr qsizetype firstLines = 150;
        constexpr qsizetype lastLines = 250;
        if (story.size() > firstLines + lastLines) {
            const qsizetype left = story.size() - firstLines - lastLines;
            story = story.mid(0, firstLines) + QStringList{QString("... (%1 lines left out) ...").arg(left)} +
                    story.mid(story.size() - lastLines);
        }
        return out + "cupsd's log, without its connections' chatter:\n" + story.join('\n') + "\n";
    }
    bool isValid() const { return !root_.isEmpty() && port_ != 0; }

private:
    QString path(const char* name) const { return root_ + "/" + name; }
    QString path(const QString& name) const { return root_ + "/" + name; }
    void write(const char* name, const QString& text) const {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    }

    QString root_;
    quint16 port_ = 0;
    QProcess daemon_;
};

QString documentPathForCups() {
    return QString(QUILLOP_TEST_DATA "/../../PrintRendering/data/bar.pdf");
}

TEST(IPPCups, APDFPrintedWithLpReachesTheBackendAsRows) {
    if (::geteuid() != 0) GTEST_SKIP() << "cupsd runs its jobs as lp only when started as root";
    ASSERT_FALSE(QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/usr/bin"}).isEmpty())
        << "cupsd is missing: run scripts/setup.sh (package cups)";
    ASSERT_FALSE(QStandardPaths::findExecutable("ipptool").isEmpty())
        << "ipptool is missing: run scripts/setup.sh (package cups-ipp-utils)";
    auto backend = std::make_shared<QueueTestBackend>();
    ServedQueue served(backend);
    ASSERT_NE(served.port(), 0);

    PrivateCups cups;
    ASSERT_TRUE(cups.isValid());
    ASSERT_TRUE(cups.start()) << cups.report("q").toStdString();
    int exitCode = -1;
    QString output = cups.run("lpadmin", {"-p", "q", "-E", "-v", served.uri(), "-m", "everywhere"}, &exitCode);
    ASSERT_EQ(exitCode, 0) << output.toStdString() << cups.report("q").toStdString();
    ASSERT_TRUE(cups.waitForEverywhereQueue("q")) << cups.report("q").toStdString();
    output = cups.run("lp", {"-d", "q", "-t", "Boarding pass", documentPathForCups()}, &exitCode);
    ASSERT_EQ(exitCode, 0) << output.toStdString() << cups.report("q").toStdString();

    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 120'000 && backend->printedJobs().empty()) QThread::msleep(200);
    const auto printed = backend->printedJobs();
    ASSERT_EQ(printed.size(), 1u) << cups.report("q").toStdString();
    EXPECT_EQ(printed[0].source, PrintSource::airPrint);
    EXPECT_EQ(printed[0].title, "Boarding pass");
    EXPECT_GT(printed[0].rows.size(), 20u);
    EXPECT_TRUE(std::any_of(printed[0].rows.begin(), printed[0].rows.end(),
                            [](const Scanline& row) { return !row.isBlank(); }));

    // CUPS sees the job through to its end.
    bool completed = false;
    while (timer.elapsed() < 120'000 && !completed) {
        completed = cups.run("lpstat", {"-W", "completed", "-o", "q"}).contains("q-1");
        if (!completed) QThread::msleep(250);
    }
    EXPECT_TRUE(completed) << cups.run("lpstat", {"-l", "-o", "q"}).toStdString() << cups.report("q").toStdString();
}

} // namespace
