// The built application with its data folder on a full disk (a small tmpfs of the test's own): prints by the
// real curl and ipptool in simulation, what they are told, the files afterwards, and a restart.
#include "support/AppProcess.h"
#include "support/ChildProcess.h"
#include "support/FreePort.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSet>
#include <QSettings>

namespace quillop {
namespace {

const QString noRoom = "Couldn't save the print to History: No space left on device.";

// A Print-Job, then its attributes once it has ended: its state, the reasons and the message, one per line
// after "=", as ipptool's DISPLAY shows them.
const char* printAndWait = R"(
{
  NAME "Print-Job"
  OPERATION Print-Job
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR name requesting-user-name $user
  ATTR name job-name $jobname
  ATTR mimeMediaType document-format image/png
  FILE $filename
  STATUS successful-ok
}
{
  NAME "The job ends"
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR integer job-id $job-id
  ATTR keyword requested-attributes job-state,job-state-reasons,job-state-message
  STATUS successful-ok
  DELAY "0,0.05"
  EXPECT job-state WITH-VALUE >6 REPEAT-NO-MATCH REPEAT-LIMIT 600
  DISPLAY job-state
  DISPLAY job-state-reasons
  DISPLAY job-state-message
}
)";

class FullDiskApp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.isValid());
        port = test::freePort();
        ASSERT_NE(port, 0);
        QSettings settings(app.settingsFile(), QSettings::IniFormat);
        settings.setValue("simulate", "true");
        settings.setValue("serverEnabled", "true");
        settings.setValue("serverPort", QString::number(port));
        QFile test(app.homePath("print-and-wait.test"));
        ASSERT_TRUE(test.open(QIODevice::WriteOnly));
        test.write(printAndWait);
    }
    void TearDown() override { app.stop(); }

    bool launch() { return app.start() && app.waitForPort(port); }

    // A picture of its own for every n, as a PNG file outside the small disk.
    QString picture(int n) const {
        QImage image(384, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).fillRect(n % 380, 0, 2 + n / 380, 40, Qt::black);
        const QString path = app.homePath(QString("picture-%1.png").arg(n));
        image.save(path);
        return path;
    }

    struct Answer {
        bool saved = false;
        QString text;
    };

    // A print through the local API: saved (answered "simulated": true) or the error it was answered with.
    Answer printByAPI(int n, const QString& title) {
        const test::ToolResult result = test::runTool(
            "curl",
            {"-sS", "--max-time", "30", "-H", "Content-Type: image/png", "--data-binary", "@" + picture(n),
             QString("http://127.0.0.1:%1/api/print/image?title=%2").arg(port).arg(title), "-w", "\n%{http_code}"},
            QProcessEnvironment::systemEnvironment(), std::chrono::seconds(60));
        const QList<QByteArray> lines = result.output.trimmed().split('\n');
        const QJsonObject body = QJsonDocument::fromJson(lines.first()).object();
        if (lines.last() == "200" && body.value("simulated").toBool()) return {true, {}};
        return {false, lines.last() + " " + body.value("error").toString()};
    }

    // A print through the IPP queue: saved (the job completed as simulated) or the job's end in words.
    Answer printByIPP(int n, const QString& title) {
        const test::ToolResult result =
            test::runTool("ipptool",
                          {"-T", "30", "-t", "-d", "jobname=" + title, "-f", picture(n),
                           QString("ipp://127.0.0.1:%1/ipp/print").arg(port), app.homePath("print-and-wait.test")},
                          QProcessEnvironment::systemEnvironment(), std::chrono::seconds(90));
        const QString output = QString::fromUtf8(result.output);
        if (!result.ok()) return {false, "ipptool failed: " + output};
        const auto shown = [&](const QString& name) {
            // Shown at every repeat: the last is the job's end.
            const qsizetype at = output.lastIndexOf(name + " (");
            if (at < 0) return QString();
            const qsizetype equals = output.indexOf("= ", at);
            return output.mid(equals + 2, output.indexOf('\n', equals) - equals - 2).trimmed();
        };
        if (shown("job-state") == "completed" &&
            shown("job-state-message") == "Simulated: saved to History, not printed.")
            return {true, {}};
        return {false, shown("job-state") + " " + shown("job-state-reasons") + " " + shown("job-state-message")};
    }

    QString historyFolder() const { return app.homePath("data/Quillop/History"); }
    QJsonArray storedEntries() const {
        QFile index(QDir(historyFolder()).filePath("history.json"));
        if (!index.open(QIODevice::ReadOnly)) return {};
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(index.readAll(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        return document.array();
    }
    static QSet<QString> titlesOf(const QJsonArray& entries) {
        QSet<QString> titles;
        for (const auto& entry : entries) titles.insert(entry.toObject().value("title").toString());
        return titles;
    }
    // Every stored entry has a whole picture, and no other picture is there.
    void expectWholePictures(const QJsonArray& entries) const {
        for (const auto& entry : entries) {
            const QString id = entry.toObject().value("id").toString().toUpper();
            EXPECT_FALSE(QImage(QDir(historyFolder()).filePath(id + ".png")).isNull()) << id.toStdString();
        }
        EXPECT_EQ(QDir(historyFolder()).entryList({"*.png"}, QDir::Files).size(), entries.size());
        EXPECT_EQ(QDir(historyFolder()).entryList(QDir::Files | QDir::Hidden).size(), entries.size() + 1);
    }

    test::AppProcess app{QStringLiteral(QUILLOP_APP_PROGRAM)};
    int port = 0;
};

// Filled with prints until one fails: the next 40 (20 by the API, 20 by IPP) fail with the system's reason, and
// every print that was answered as saved is there, in the files, after a restart and once there is room again.
TEST_F(FullDiskApp, EveryPrintAnsweredAsSavedOutlivesAFullDiskAndARestart) {
    QUILLOP_IN_OWN_MOUNT_NAMESPACE();
    test::SmallDisk disk(app.homePath("data"), 2 * 1024 * 1024);
    ASSERT_TRUE(disk.isMounted());
    ASSERT_TRUE(launch());
    disk.fill(160 * 1024);

    QSet<QString> saved;
    int n = 0;
    Answer answer;
    for (; n < 400; ++n) {
        answer = printByAPI(n, QString("P%1").arg(n));
        if (!answer.saved) break;
        saved.insert(QString("P%1").arg(n));
    }
    ASSERT_EQ(answer.text.toStdString(), ("500 " + noRoom).toStdString());
    ASSERT_GT(saved.size(), 10);

    for (int more = 0; more < 20; ++more, ++n) {
        EXPECT_EQ(printByAPI(n, QString("P%1").arg(n)).text.toStdString(), ("500 " + noRoom).toStdString());
        EXPECT_EQ(printByIPP(n + 1000, QString("J%1").arg(n)).text.toStdString(),
                  ("aborted aborted-by-system " + noRoom).toStdString());
    }
    EXPECT_EQ(titlesOf(storedEntries()), saved);
    expectWholePictures(storedEntries());

    app.stop();
    ASSERT_TRUE(launch());
    EXPECT_EQ(titlesOf(storedEntries()), saved);
    disk.empty();
    EXPECT_EQ(printByAPI(5000, "After").text.toStdString(), "");
    EXPECT_EQ(printByIPP(6000, "After IPP").text.toStdString(), "");
    saved << "After"
          << "After IPP";
    const QJsonArray entries = storedEntries();
    EXPECT_EQ(titlesOf(entries), saved);
    expectWholePictures(entries);
    app.stop();
}

} // namespace
} // namespace quillop
