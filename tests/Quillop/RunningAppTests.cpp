// The built application, run as a user runs it: its own home, settings written before it starts, prints sent by
// the real curl (and ipptool), the history read back from disk, and a stop by SIGTERM (or a kill by SIGKILL).
#include "../PrintRendering/PdfWriting.h"
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/support/RunningApp.h"
#include "Runtime/FileWriting.h"
#include "support/AppProcess.h"
#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/OversizedPictures.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace quillop {
namespace {

// The names that appear in a folder, as inotify tells them.
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE);
    }
    ~FolderWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool isValid() const { return fd_ >= 0; }
    // Forgets what appeared so far.
    void drain() { waitForTemporary(0); }
    // Waits (at most `limit` milliseconds) until a file of a write's temporary name appears.
    bool waitForTemporary(int limit) {
        QDeadlineTimer deadline(limit);
        do {
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, int(deadline.remainingTime())) <= 0) return false;
            alignas(inotify_event) char buffer[4096];
            const ssize_t size = ::read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && isTemporaryName(QFile::decodeName(event->name))) return true;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        } while (!deadline.hasExpired());
        return false;
    }

private:
    int fd_;
};

class RunningAppTest : public test::RunningApp {
protected:
    void SetUp() override {
        RunningApp::SetUp();
        QSettings settings(app.settingsFile(), QSettings::IniFormat);
        settings.setValue("airPrintName", "Quillop Test");
    }
    void TearDown() override { stop(); }

    // Kept printers, as the printer manager stores them.
    void keep(const std::string& json) {
        QSettings settings(app.settingsFile(), QSettings::IniFormat);
        settings.setValue("keptPrinters", QByteArray::fromStdString(json));
    }

    void stop() { app.stop(); }

    // Runs a peer program to its end (at most 60 s): its exit code and output.
    static test::ToolResult run(const QString& program, const QStringList& arguments) {
        return test::runTool(program, arguments, QProcessEnvironment::systemEnvironment(), std::chrono::seconds(60));
    }
    test::ToolResult curlPost(const QString& path, const QString& file, const QString& type) {
        return run("curl", {"-sS", "--fail-with-body", "--max-time", "30", "-H", "Content-Type: " + type,
                            "--data-binary", "@" + file, QString("http://127.0.0.1:%1%2").arg(port).arg(path)});
    }

    QString historyFolder() const { return app.homePath("data/Quillop/History"); }
    // The history's entries as stored, once there are `count` of them (waiting at most 10 s).
    QJsonArray historyEntries(qsizetype count) const {
        QJsonArray entries;
        QDeadlineTimer deadline(10000);
        do {
            QFile index(QDir(historyFolder()).filePath("history.json"));
            if (index.open(QIODevice::ReadOnly)) {
                const QJsonDocument document = QJsonDocument::fromJson(index.readAll());
                entries = document.isArray() ? document.array() : document.object().value("entries").toArray();
            }
            if (entries.size() >= count) break;
            QThread::msleep(50);
        } while (!deadline.hasExpired());
        return entries;
    }
    // Every stored entry has its picture next to the index.
    void expectPictures(const QJsonArray& entries) const {
        for (const auto& entry : entries) {
            const QString id = entry.toObject().value("id").toString().toUpper();
            const QImage picture(QDir(historyFolder()).filePath(id + ".png"));
            EXPECT_FALSE(picture.isNull()) << id.toStdString();
            EXPECT_EQ(picture.width(), 384) << id.toStdString();
        }
    }
    // Where the application writes.
    QStringList folders() const {
        return {historyFolder(), app.homePath("data/Quillop/Pins"), app.homePath("config/Quillop")};
    }
    // The temporary files and folders of writes in the application's folders.
    QStringList temporaries() const {
        QStringList found;
        for (const QString& folder : folders())
            for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                if (isTemporaryName(name)) found.append(name);
        return found;
    }

    // A print of a picture of its own through the API, sent whole; its answer is not waited for.
    std::unique_ptr<QTcpSocket> sendPrint(int n) const {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, quint16(port));
        if (!socket->waitForConnected(10000)) return nullptr;
        const QByteArray body = "# Print " + QByteArray::number(n) + "\n- [ ] " + QByteArray(n % 50 + 1, 'x') + "\n";
        socket->write("POST /api/print/markdown HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/markdown\r\n"
                      "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->waitForBytesWritten(10000);
        return socket;
    }
};

TEST_F(RunningAppTest, MarkdownAndAPictureThroughTheAPILandInTheHistory) {
    ASSERT_TRUE(launch());
    const QString markdown = writeFile("note.md", "# Groceries\n- [ ] Apples\n- [x] Pears\n");
    const auto [markdownCode, markdownOutput] =
        curlPost("/api/print/markdown?title=Groceries", markdown, "text/markdown");
    EXPECT_EQ(markdownCode, 0) << markdownOutput.toStdString();

    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(20, 20, 160, 80, Qt::black);
    const QString pictureFile = app.homePath("box.png");
    ASSERT_TRUE(picture.save(pictureFile));
    const auto [pictureCode, pictureOutput] = curlPost("/api/print/image?title=Box", pictureFile, "image/png");
    EXPECT_EQ(pictureCode, 0) << pictureOutput.toStdString();

    const QJsonArray entries = historyEntries(2);
    ASSERT_EQ(entries.size(), 2) << QJsonDocument(entries).toJson().toStdString();
    QStringList titles;
    for (const auto& entry : entries) titles << entry.toObject().value("title").toString();
    EXPECT_TRUE(titles.contains("Groceries")) << titles.join(", ").toStdString();
    EXPECT_TRUE(titles.contains("Box")) << titles.join(", ").toStdString();
    expectPictures(entries);
    stop();
}

// A picture too large to print, posted with curl: a 400 that says so with its size, not that it is no picture; a
// file that is none is still told so.
TEST_F(RunningAppTest, AnOversizedPictureIsAnsweredWithItsSize) {
    ASSERT_TRUE(launch());
    const struct {
        QString file;
        QByteArray bytes;
        QString type;
        QString error;
    } pictures[] = {
        {"huge.png", test::largeWhitePng(30000, 30000), "image/png",
         "That picture is too large to print (30000 \u00D7 30000 pixels)."},
        {"claims.jpg", test::jpegClaiming(65500, 65500), "image/jpeg",
         "That picture is too large to print (65500 \u00D7 65500 pixels)."},
        {"none.png", "not a picture", "image/png", "The body isn't an image. Send PNG (or JPEG, HEIC\u2026) bytes."},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.file.toStdString());
        // The body, then the status on a line of its own.
        const auto [code, output] =
            run("curl", {"-sS", "--max-time", "30", "-H", "Content-Type: " + picture.type, "--data-binary",
                         "@" + writeFile(picture.file, picture.bytes), "-w", "\n%{http_code}",
                         QString("http://127.0.0.1:%1/api/print/image").arg(port)});
        ASSERT_EQ(code, 0) << output.toStdString();
        const qsizetype lastLine = output.lastIndexOf('\n');
        EXPECT_EQ(output.mid(lastLine + 1), "400") << output.toStdString();
        const QJsonObject answer = QJsonDocument::fromJson(output.left(lastLine)).object();
        EXPECT_EQ(answer.value("error").toString().toStdString(), picture.error.toStdString());
    }
    stop();
}

// A PDF of one page with a black bar, written by Qt.
QString writePDF(const QString& path, int barHeight) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(48, 60), QPageSize::Millimeter));
    pdf.setResolution(203);
    QPainter painter(&pdf);
    painter.fillRect(QRect(20, 20, 300, barHeight), Qt::black);
    painter.end();
    return path;
}

TEST_F(RunningAppTest, IPPQueuesPrintIntoTheHistoryAndTwoKeptPrintersGetTheirOwnQueues) {
    const QUuid desk = QUuid::fromString(QStringLiteral("{1B2C3D4E-0000-4000-8000-000000000001}"));
    const QUuid paper = QUuid::fromString(QStringLiteral("{5F6A7B8C-0000-4000-8000-000000000002}"));
    keep("{\"printers\":[{\"id\":\"" + uuidText(desk) +
         "\",\"name\":\"Desk\",\"intensity\":80,\"kind\":\"bluetooth\"},{\"id\":\"" + uuidText(paper) +
         "\",\"name\":\"Paper\",\"intensity\":100,\"kind\":\"virtual\"}]}");
    ASSERT_TRUE(launch());
    const QString base = QString("ipp://127.0.0.1:%1/ipp/print").arg(port);
    const QString tests = "/usr/share/cups/ipptool/";

    // One queue per kept printer, and the base queue still answers.
    for (const QString& path : {base + "-1b2c3d4e", base + "-5f6a7b8c", base}) {
        const auto [code, output] = run("ipptool", {"-T", "20", "-t", path, tests + "get-printer-attributes.test"});
        EXPECT_EQ(code, 0) << path.toStdString() << "\n" << output.toStdString();
    }
    // A path that is no queue is not served as one.
    const auto [unknownCode, unknownOutput] =
        run("ipptool", {"-T", "20", "-t", base + "-00000000", tests + "get-printer-attributes.test"});
    EXPECT_NE(unknownCode, 0) << unknownOutput.toStdString();

    // Two different pages, so that the history keeps both.
    for (const auto& [path, bar] : {std::pair(base, 120), std::pair(base + "-5f6a7b8c", 240)}) {
        const QString pdf = writePDF(app.homePath(QString("page-%1.pdf").arg(bar)), bar);
        const auto [code, output] = run("ipptool", {"-T", "60", "-t", "-f", pdf, path, tests + "print-job.test"});
        EXPECT_EQ(code, 0) << path.toStdString() << "\n" << output.toStdString();
    }
    const QJsonArray entries = historyEntries(2);
    ASSERT_EQ(entries.size(), 2) << QJsonDocument(entries).toJson().toStdString();
    expectPictures(entries);
    stop();
}

// A damaged settings file that lists ten thousand kept printers, one of them named with 100,000 letters: the
// application keeps the first ten (one connection and one queue each, not ten thousand), shows the long name cut
// to forty characters, and stops on SIGTERM as ever.
TEST_F(RunningAppTest, TenThousandKeptPrintersInTheSettingsStartAsTen) {
    std::string json = "{\"printers\":[";
    for (int n = 0; n < 10'000; ++n) {
        if (n > 0) json += ',';
        const std::string name = n == 0 ? std::string(100'000, 'w') : "P" + std::to_string(n);
        json += "{\"id\":\"" + uuidText(QUuid(uint(n + 1), 0, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 0)) + "\",\"name\":\"" +
                name + "\",\"intensity\":50,\"kind\":\"virtual\"}";
    }
    json += "]}";
    keep(json);
    ASSERT_TRUE(launch());
    const auto [code, output] =
        run("curl", {"-sS", "--max-time", "30", QString("http://127.0.0.1:%1/api/status").arg(port)});
    ASSERT_EQ(code, 0) << output.toStdString();
    const QJsonArray printers = QJsonDocument::fromJson(output).object().value("printers").toArray();
    ASSERT_EQ(printers.size(), 10) << output.left(400).toStdString();
    EXPECT_EQ(printers.at(0).toObject().value("printer").toString(), QString(40, QChar(u'w')));
    const qsizetype threads =
        QDir(QString("/proc/%1/task").arg(app.pid())).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    EXPECT_LT(threads, 100) << "threads for printers that are not kept";
    stop();
}

// With simulation on, the history is a print's only output: when it cannot be saved there, the print has
// failed, and the API says why instead of "simulated".
TEST_F(RunningAppTest, ASimulatedPrintThatCannotBeSavedFails) {
    // No folder for the history, even for a user whom permissions do not stop.
    QDir(app.home()).mkpath("data/Quillop");
    writeFile("data/Quillop/History", "not a folder");
    ASSERT_TRUE(launch());
    const QString markdown = writeFile("note.md", "# Saved?\n- [ ] Apples\n");
    const auto [code, output] = curlPost("/api/print/markdown", markdown, "text/markdown");
    EXPECT_NE(code, 0);
    // curl's own line about the failed status comes first.
    const QJsonObject answer = QJsonDocument::fromJson(output.mid(output.indexOf('{'))).object();
    EXPECT_TRUE(answer.value("error").toString().startsWith("Couldn't save the print to History: "))
        << output.toStdString();
    EXPECT_FALSE(answer.contains("simulated")) << output.toStdString();
    stop();
}

// Hostile documents on the IPP port cost bounded work, and the application quits within seconds whatever it is
// decoding: a PDF of 10,000 tall blank pages ends at its page budget, and one that takes long to draw within it
// is stopped when SIGTERM comes.
TEST_F(RunningAppTest, QuitsWithinSecondsWhateverItIsDecoding) {
    ASSERT_TRUE(launch());
    const QString queue = QString("ipp://127.0.0.1:%1/ipp/print").arg(port);
    const QString printJob = "/usr/share/cups/ipptool/print-job.test";
    const QString tall = writeFile("tall.pdf", QByteArray::fromStdString(test::tallBlankPdf(10'000)));
    const QString slow = writeFile("slow.pdf", QByteArray::fromStdString(test::slowBlankPdf(99, 300'000)));
    for (const QString& pdf : {tall, slow}) {
        const auto [code, output] = run("ipptool", {"-T", "60", "-t", "-f", pdf, queue, printJob});
        EXPECT_EQ(code, 0) << output.toStdString();
    }
    // The slow one is being drawn now, for half a minute if nothing stops it.
    QThread::msleep(1500);
    QElapsedTimer quitting;
    quitting.start();
    // SIGTERM, and the application must end by itself and cleanly.
    stop();
    EXPECT_LT(quitting.elapsed(), 5000) << "the application took that long to quit";
}

// Thirty kills at varied moments: every other one as soon as a write's temporary file appears in the history's
// folder, the others a little later each time after the prints were sent. The kills stop early when a loaded
// machine makes the starts slow; the start after them still has the leftovers to clear.
TEST_F(RunningAppTest, KillsDuringPrintsLeaveNoTemporaryFileOnceStartedAgain) {
    constexpr int kills = 30;
    // Three prints a launch keep the history under its cap, which removes pictures only after its index is written.
    constexpr int printsALaunch = 3;
    ASSERT_TRUE(QDir().mkpath(historyFolder()));
    FolderWatch watch(historyFolder());
    ASSERT_TRUE(watch.isValid());
    // A history to begin with.
    ASSERT_TRUE(launch());
    const std::unique_ptr<QTcpSocket> first = sendPrint(-1);
    ASSERT_EQ(historyEntries(1).size(), 1);
    stop();
    QElapsedTimer elapsed;
    elapsed.start();
    int killed = 0;
    int leftBehind = 0;
    for (; killed < kills && elapsed.elapsed() < 45'000; ++killed) {
        ASSERT_TRUE(launch()) << "launch " << killed;
        watch.drain();
        std::vector<std::unique_ptr<QTcpSocket>> prints;
        for (int n = 0; n < printsALaunch; ++n) prints.push_back(sendPrint(killed * printsALaunch + n));
        if (killed % 2 == 0)
            watch.waitForTemporary(10'000);
        else
            QThread::usleep(std::uint64_t(killed % 15) * 7'000);
        app.kill();
        leftBehind += int(temporaries().size());
    }
    std::printf("%d kills, %d temporary files left behind by them\n", killed, leftBehind);
    EXPECT_GE(killed, 3) << "too few kills in the time";

    ASSERT_TRUE(launch());
    EXPECT_EQ(temporaries().join(' ').toStdString(), "");
    // Every entry of the history has its picture; one written just before its index was killed stays too, named by
    // none: a start deletes no picture.
    QStringList named;
    for (const auto& entry : historyEntries(1))
        named.append(entry.toObject().value("id").toString().toUpper() + ".png");
    EXPECT_FALSE(named.isEmpty());
    const QStringList pictures = QDir(historyFolder()).entryList({"*.png"}, QDir::Files, QDir::Name);
    for (const QString& picture : named) EXPECT_TRUE(pictures.contains(picture)) << picture.toStdString();
    stop();
}

} // namespace
} // namespace quillop
