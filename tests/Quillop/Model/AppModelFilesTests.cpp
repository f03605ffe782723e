// The application's own files at its start: a settings file too large to read, and what writes killed before their
// end left in its folders.
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/FakeModel.h"
#include "Runtime/FileWriting.h"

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

void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class AppModelFiles : public test::FakeModelTest {};

// A settings file made 50 MB by another program's junk keys: the status line says that it was too large and
// where it was kept, it is read no further than the bound, and the settings before the bound and the text typed
// since are there after a restart.
TEST_F(AppModelFiles, ASettingsFileTooLargeToReadIsKeptAsideAndTheSettingsAreSavedAgain) {
    const QString path = AppSettings::filePath();
    QByteArray big = "[General]\nhideChecked=true\n";
    for (int n = 0; big.size() < 1'000'000; ++n)
        big += "junk" + QByteArray::number(n) + "=" + QByteArray(40, 'j') + "\n";
    // One key's value of megabytes takes the file past the bound, to 50 MB, and a key follows it.
    big += "junkLong=" + QByteArray(50'000'000 - big.size() - 40, 'j') + "\n";
    big += "textSize=large\n";
    big += QByteArray(50'000'000 - big.size() - 1, '#') + "\n";
    ASSERT_EQ(big.size(), 50'000'000);
    put(path, big);

    const qint64 before = bytesRead();
    AppModel& m = model();
    const qint64 read = bytesRead() - before;
    ASSERT_TRUE(m.message());
    EXPECT_EQ(m.message()->text,
              "The settings file was too large (50 MB) and was kept aside as Quillop.conf.unreadable.");
    EXPECT_TRUE(m.message()->isError);
    EXPECT_TRUE(m.hideChecked());
    EXPECT_EQ(m.textSize(), TextSize::medium);
    EXPECT_LT(read, 45'000'000);
    EXPECT_EQ(QFileInfo(path + ".unreadable").size(), 50'000'000);
    EXPECT_LT(QFileInfo(path).size(), 2'000'000);

    m.typeMarkdown("# Typed\n- [ ] after the big file");
    model_.reset();
    AppModel& again = model();
    EXPECT_EQ(again.markdown(), "# Typed\n- [ ] after the big file");
    EXPECT_TRUE(again.hideChecked());
    EXPECT_FALSE(again.message());
    EXPECT_FALSE(QFileInfo::exists(path + ".unreadable.2"));
    const QSettings reader(path, QSettings::IniFormat);
    EXPECT_EQ(reader.value("markdown"), QString("# Typed\n- [ ] after the big file"));
    EXPECT_TRUE(reader.contains("junk0"));
    EXPECT_FALSE(reader.contains("junkLong"));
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
