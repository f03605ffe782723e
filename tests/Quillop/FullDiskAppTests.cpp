// The built application with its data folder on a full disk (a small tmpfs of the test's own): prints by the
// real curl and ipptool in simulation, what they are told, the files afterwards, and a restart.
#include "Quillop/support/AppPrints.h"
#include "Quillop/support/RunningApp.h"
#include "support/ChildProcess.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QSet>

namespace quillop {
namespace {

const QString noRoom = "Couldn't save the print to History: No space left on device.";

class FullDiskApp : public test::RunningApp {
protected:
    void TearDown() override { app.stop(); }

    // A picture of its own for every n, as a PNG file outside the small disk.
    QString picture(int n) const {
        QImage image(384, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).fillRect(n % 380, 0, 2 + n / 380, 40, Qt::black);
        const QString path = app.homePath(QString("picture-%1.png").arg(n));
        image.save(path);
        return path;
    }

    // A print of its own picture through the local API, or through the IPP queue.
    test::PrintAnswer printByAPI(int n, const QString& title) const {
        return test::printByAPI(port, "/api/print/image?title=" + title, picture(n), "image/png");
    }
    test::PrintAnswer printByIPP(int n, const QString& title) const {
        return test::printByIPP(port, picture(n), title, app.home());
    }

    QString historyFolder() const { return app.homePath("data/Quillop/History"); }
    QJsonArray storedEntries() const { return test::storedEntries(historyFolder()); }
    // Every stored entry has a whole picture, and no other picture is there.
    void expectWholePictures(const QJsonArray& entries) const {
        for (const auto& entry : entries) {
            const QString id = entry.toObject().value("id").toString().toUpper();
            EXPECT_FALSE(QImage(QDir(historyFolder()).filePath(id + ".png")).isNull()) << id.toStdString();
        }
        EXPECT_EQ(QDir(historyFolder()).entryList({"*.png"}, QDir::Files).size(), entries.size());
        EXPECT_EQ(QDir(historyFolder()).entryList(QDir::Files | QDir::Hidden).size(), entries.size() + 1);
    }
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
    test::PrintAnswer answer;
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
    EXPECT_EQ(test::titlesOf(storedEntries()), saved);
    expectWholePictures(storedEntries());

    app.stop();
    ASSERT_TRUE(launch());
    EXPECT_EQ(test::titlesOf(storedEntries()), saved);
    disk.empty();
    EXPECT_EQ(printByAPI(5000, "After").text.toStdString(), "");
    EXPECT_EQ(printByIPP(6000, "After IPP").text.toStdString(), "");
    saved << "After"
          << "After IPP";
    const QJsonArray entries = storedEntries();
    EXPECT_EQ(test::titlesOf(entries), saved);
    expectWholePictures(entries);
    app.stop();
}

} // namespace
} // namespace quillop
