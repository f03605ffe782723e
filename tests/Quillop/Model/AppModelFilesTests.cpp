// The application's own files at its start: a damaged settings file, and what writes killed before their end left in
// its folders.
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/FakeModel.h"
#include "Runtime/FileWriting.h"
#include "support/JunkSettings.h"
#include "support/TaskTesting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>

namespace quillop {
namespace {

// Bytes read by the process so far, as the system counts them.
qint64 bytesRead() {
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

QList<QByteArray> sortedLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    std::sort(lines.begin(), lines.end());
    return lines;
}

QList<QByteArray> sortedLines(const QString& path) {
    QFile file(path);
    return sortedLines(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class AppModelFiles : public test::FakeModelTest {};

std::vector<Scanline> diagonal() {
    std::vector<Scanline> rows;
    for (int r = 0; r < 24; ++r) rows.emplace_back([&](int x) { return x == r; });
    return rows;
}

// A damaged settings file: made 50 MB, 16 MiB + 1, 16 MiB or 16 MiB - 1 bytes by another program's junk keys, or
// 1 MB of random bytes. It is kept aside as it is and the status line names the cause, at the start for a file too
// large to read (the bound itself is too large), else at the first save that finds that its settings can't be
// written again; a routine message leaves that word. The new file holds the application's own settings as read
// (none past the bound), far from the bound, and the text typed since is there after a restart.
TEST_F(AppModelFiles, ADamagedSettingsFileIsKeptAsideAndTheSettingsAreSavedAgain) {
    const QString path = AppSettings::filePath();
    const qint64 bound = SettingsFile::tooLargeBytes;
    const QByteArray head = "[General]\nhideChecked=true\n";
    // A key past the bound, and a file read no further than the bound.
    const QByteArray fifty =
        test::settingsWithJunk(test::settingsWithJunk(head, 20'000'000) + "textSize=large\n", 50'000'000);
    const std::string tooLarge =
        "The settings file was too large (17 MB) and was kept aside as Quillop.conf.unreadable.";
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 size;
        std::string told;
        // Told as the model starts, before any change.
        bool toldAtStart;
        bool hideChecked;
        // The most read of it at the start.
        qint64 read;
    };
    const Case cases[] = {
        {"50 MB", fifty, 50'000'000,
         "The settings file was too large (50 MB) and was kept aside as Quillop.conf.unreadable.", true, true,
         45'000'000},
        {"16 MiB + 1", test::settingsWithJunk(head, bound + 1), bound + 1, tooLarge, true, true, 0},
        {"16 MiB", test::settingsWithJunk(head, bound), bound, tooLarge, true, true, 0},
        {"16 MiB - 1", test::settingsWithJunk(head, bound - 1), bound - 1, tooLarge, false, true, 0},
        {"1 MB of random bytes", test::randomBytes(1'000'000, 69), 1'000'000,
         "The settings file was damaged (its settings didn't read back as they were written) and was kept aside as "
         "Quillop.conf.unreadable.",
         false, false, 0},
    };
    printerSetUps.push_back([](test::FakePrinters& printers) { printers.add("Desk"); });
    const std::string typed = "# Typed\n- [ ] after the damaged file";
    for (const Case& c : cases) {
        clean();
        QFile::remove(path + ".unreadable");
        ASSERT_EQ(c.bytes.size(), c.size) << c.name;
        put(path, c.bytes);

        const qint64 before = bytesRead();
        AppModel& m = model();
        if (c.read > 0) {
            EXPECT_LT(bytesRead() - before, c.read) << c.name;
        }
        if (c.toldAtStart) {
            ASSERT_TRUE(m.message()) << c.name;
            EXPECT_EQ(m.message()->text, c.told) << c.name;
        }
        m.typeMarkdown(typed);
        m.settleTyping();
        ASSERT_TRUE(m.message()) << c.name;
        EXPECT_EQ(m.message()->text, c.told) << c.name;
        EXPECT_TRUE(m.message()->isError) << c.name;
        m.setSimulate(true);
        PrintJob job{"Note", diagonal(), PrintSource::api, std::nullopt, std::nullopt};
        EXPECT_EQ(test::runVirtual(clock, m.print(job)), PrintOutcome::simulated) << c.name;
        ASSERT_TRUE(m.message()) << c.name;
        EXPECT_EQ(m.message()->text, c.told) << c.name;
        EXPECT_EQ(m.hideChecked(), c.hideChecked) << c.name;
        EXPECT_EQ(m.textSize(), TextSize::medium) << c.name;

        model_.reset();
        AppModel& again = model();
        EXPECT_EQ(again.markdown(), typed) << c.name;
        EXPECT_EQ(again.hideChecked(), c.hideChecked) << c.name;
        EXPECT_TRUE(again.simulate()) << c.name;
        EXPECT_FALSE(again.message()) << c.name;
        again.setTextSize(TextSize::large);
        EXPECT_FALSE(again.message()) << c.name;
        // As it was, or as a sync at the start wrote its settings again, in QSettings' order of keys.
        EXPECT_TRUE(sortedLines(path + ".unreadable") == sortedLines(c.bytes)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(path + ".unreadable.2")) << c.name;
        EXPECT_LT(QFileInfo(path).size(), 4096) << c.name;
        const QSettings reader(path, QSettings::IniFormat);
        EXPECT_EQ(reader.value("markdown"), QString::fromStdString(typed)) << c.name;
        EXPECT_EQ(reader.value("textSize"), QString("large")) << c.name;
        for (const QString& key : reader.allKeys()) EXPECT_FALSE(key.startsWith("junk")) << c.name;
    }
}

// At its start the application removes what writes killed before their end left in its folders (the settings',
// the history's and the pins'), of its own names and older than the start, before it reads or writes there.
TEST_F(AppModelFiles, LeftoversOfKilledWritesGoAtTheStart) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop";
    const QString config = QFileInfo(AppSettings::filePath()).path();
    const QStringList left{config + "/Quillop.conf.tmp-aB3dE9", data + "/History/history.json.tmp-Zz09aQ",
                           data + "/History/0A1B2C3D-0000-4000-8000-00000000000F.png.tmp-q1W2e3",
                           data + "/Pins/pins.json.tmp-Mn8Bv7"};
    const QStringList stay{config + "/Quillop.conf.backup", data + "/History/history.json.tmp-new001",
                           data + "/Pins/notes.txt"};
    // The leftovers an hour old; the write of this run's an hour ahead, clearly after the start: a file written just
    // before the start may carry the file system's clock's tick before it.
    const timespec anHourAgo[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    const timespec anHourAhead[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 3600, 0}};
    for (const QString& path : left + stay) {
        put(path, "x");
        const timespec* times = path.endsWith("new001") ? anHourAhead : anHourAgo;
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    // A settings write's scratch folder, with a copy of the settings in it.
    const QString scratch = config + "/Quillop.conf.tmp-Sc7a7c";
    put(scratch + "/1.ini", "[General]\nsimulate=true\n");
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(scratch).constData(), anHourAgo, 0), 0);

    model();
    for (const QString& path : left + QStringList{scratch}) EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    for (const QString& path : stay) EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

} // namespace
} // namespace quillop
