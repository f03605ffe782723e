#include "Runtime/SettingsFile.h"
#include "support/JunkSettings.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

using namespace quillop;

namespace {

QByteArray settingsBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys that the settings' owner reads and writes in these tests; others are another program's.
const std::set<QString> ownKeys{
    "simulate",   "markdown",    "airPrintName", "keptPrinters", "Quillop", "list", "keptPrinters.unreadable",
    "serverPort", "hideChecked", "shared",       "port"};

// A saved window frame: binary, with a zero byte inside.
const char frameBytes[] = "\x01\xd9\xd0\xcb\x00\x03geometry";

// Values of the forms the application keeps, and texts that INI must quote or escape.
const QSettings::SettingsMap forms{
    {"simulate", QString("true")},
    {"markdown", QString("# Shopping\n- [ ] Milk, \"fresh\"; = 2 \\ 3 ünïcode 🙂")},
    {"airPrintName", QString("  Desk, left  ")},
    {"keptPrinters", QByteArray("{\"printers\":[{\"id\":\"A\",\"name\":\"Desk\"}]}\n\x01\xff")},
    {"Quillop", QByteArray(frameBytes, sizeof frameBytes - 1)},
    {"list", QStringList{"a", "b, c"}},
    {"keptPrinters.unreadable", QByteArray("not JSON")},
};

// The file is Qt's INI: QSettings reads what SettingsFile wrote and the other way round, every form alike.
TEST(SettingsFile, WritesWhatQSettingsReadsAndReadsWhatItWrote) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillop/Quillop.conf");
    {
        SettingsFile settings(path, ownKeys);
        for (auto value = forms.cbegin(); value != forms.cend(); ++value) settings.setValue(value.key(), *value);
        ASSERT_EQ(settings.sync(), std::nullopt);
    }
    const QSettings reader(path, QSettings::IniFormat);
    EXPECT_EQ(reader.allKeys().size(), forms.size());
    for (auto value = forms.cbegin(); value != forms.cend(); ++value)
        EXPECT_EQ(reader.value(value.key()), *value) << value.key().toStdString();
    EXPECT_TRUE(settingsBytes(path).startsWith("[General]\n"));

    const QString written = dir.filePath("written.conf");
    {
        QSettings writer(written, QSettings::IniFormat);
        for (auto value = forms.cbegin(); value != forms.cend(); ++value) writer.setValue(value.key(), *value);
    }
    const SettingsFile read(written, ownKeys);
    for (auto value = forms.cbegin(); value != forms.cend(); ++value)
        EXPECT_EQ(read.value(value.key()), *value) << value.key().toStdString();
    EXPECT_FALSE(read.value("missing").isValid());
}

// Another program's changes to the file since it was last read or written stay, as QSettings keeps them; the
// keys changed here win. Every version is visible at once to any QSettings of the process, however quickly
// the next one follows at the same size.
TEST(SettingsFile, KeepsOtherProgramsChangesAndShowsEveryVersion) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillop.conf");
    SettingsFile settings(path, ownKeys);
    settings.setValue("serverPort", QString("8631"));
    settings.setValue("simulate", QString("false"));
    settings.setValue("shared", QString("ours"));
    ASSERT_EQ(settings.sync(), std::nullopt);
    {
        QSettings other(path, QSettings::IniFormat);
        other.setValue("updateFeedURL", QString("https://example.org/feed.json"));
        other.setValue("shared", QString("theirs"));
        other.remove("simulate");
    }
    settings.setValue("shared", QString("ours again"));
    settings.remove("serverPort");
    ASSERT_EQ(settings.sync(), std::nullopt);
    const QSettings reader(path, QSettings::IniFormat);
    EXPECT_EQ(reader.allKeys(), (QStringList{"shared", "updateFeedURL"}));
    EXPECT_EQ(reader.value("shared"), QString("ours again"));
    EXPECT_EQ(settings.value("updateFeedURL"), QString("https://example.org/feed.json"));

    for (int n = 0; n < 50; ++n) {
        const QString port = QString::number(8600 + n % 2);
        settings.setValue("port", port);
        ASSERT_EQ(settings.sync(), std::nullopt);
        ASSERT_EQ(QSettings(path, QSettings::IniFormat).value("port"), port) << n;
    }
}

// A sync that writes nothing, as nothing changed, leaves no key marked as changed here: another program's later
// change of that key stays at the next sync that writes.
TEST(SettingsFile, ASyncThatWritesNothingPutsNothingBackLater) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillop.conf");
    SettingsFile settings(path, ownKeys);
    settings.setValue("airPrintName", QString("Desk"));
    ASSERT_EQ(settings.sync(), std::nullopt);
    // The same value again, as a settings page writes what it shows: nothing to write.
    settings.setValue("airPrintName", QString("Desk"));
    const QByteArray written = settingsBytes(path);
    ASSERT_EQ(settings.sync(), std::nullopt);
    ASSERT_EQ(settingsBytes(path), written);

    QSettings(path, QSettings::IniFormat).setValue("airPrintName", QString("Hall"));
    settings.setValue("simulate", QString("true"));
    ASSERT_EQ(settings.sync(), std::nullopt);
    const QSettings reader(path, QSettings::IniFormat);
    EXPECT_EQ(reader.value("airPrintName"), QString("Hall"));
    EXPECT_EQ(reader.value("simulate"), QString("true"));
    EXPECT_EQ(settings.value("airPrintName"), QString("Hall"));
}

// A file larger than the bound, as junk keys of another program make it, is never read whole: it is kept aside
// as it is, never over an earlier copy, and replaced at once by the own settings read before the bound, which every
// later sync writes as usual. A file that cannot be kept aside is never replaced, and each sync says why.
TEST(SettingsFile, AFileTooLargeToReadIsKeptAsideAndReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillop.conf");
    QByteArray big = "[General]\nairPrintName=Desk\nsimulate=true\n";
    for (int n = 0; big.size() < SettingsFile::tooLargeBytes; ++n)
        big += "junk" + QByteArray::number(n) + "=" + QByteArray(1024 * 1024, 'j') + "\n";
    // Past the bound: never read.
    big += "zzz=past the bound\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(big), big.size());
    }
    QDir(dir.path()).mkpath("Quillop.conf.unreadable");

    {
        SettingsFile settings(path, ownKeys);
        EXPECT_EQ(settings.keptAside(), (SettingsFile::KeptAside{SettingsFile::KeptAside::Why::tooLarge, big.size(),
                                                                 path + ".unreadable.2"}));
        EXPECT_EQ(settings.value("simulate"), QString("true"));
        EXPECT_EQ(settings.value("airPrintName"), QString("Desk"));
        EXPECT_FALSE(settings.contains("zzz"));
        EXPECT_FALSE(settings.contains("junk0"));
        EXPECT_EQ(QFileInfo(path + ".unreadable.2").size(), big.size());
        EXPECT_EQ(settingsBytes(path), "[General]\nairPrintName=Desk\nsimulate=true\n");
        EXPECT_TRUE(settingsBytes(path).startsWith("[General]\nairPrintName=Desk\n"));

        settings.setValue("markdown", QString("typed"));
        ASSERT_EQ(settings.sync(), std::nullopt);
    }
    {
        const SettingsFile again(path, ownKeys);
        EXPECT_EQ(again.value("markdown"), QString("typed"));
        EXPECT_EQ(again.keptAside(), std::nullopt);
    }
    EXPECT_EQ(settingsBytes(path + ".unreadable.2"), big);
    EXPECT_FALSE(QFileInfo::exists(path + ".unreadable.3"));

    // A file that grows past the bound while the settings are in use is kept aside by the next sync, which tells.
    {
        SettingsFile settings(path, ownKeys);
        std::optional<SettingsFile::KeptAside> told;
        settings.onKeptAside = [&](const SettingsFile::KeptAside& kept) { told = kept; };
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(big), big.size());
        file.close();
        const qint64 grown = QFileInfo(path).size();
        settings.setValue("hideChecked", QString("true"));
        ASSERT_EQ(settings.sync(), std::nullopt);
        EXPECT_EQ(told,
                  (SettingsFile::KeptAside{SettingsFile::KeptAside::Why::tooLarge, grown, path + ".unreadable.3"}));
        EXPECT_EQ(settings.value("markdown"), QString("typed"));
        EXPECT_TRUE(settingsBytes(path).contains("hideChecked=true"));
    }

    // Nowhere to keep it: the file stays as it is, and every sync fails with the reason.
    const QString locked = dir.filePath("locked/Quillop.conf");
    QDir().mkpath(dir.filePath("locked"));
    {
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(big), big.size());
    }
    for (int n = 1; n <= 100; ++n)
        QDir().mkpath(locked + ".unreadable" + (n == 1 ? QString() : "." + QString::number(n)));
    SettingsFile settings(locked, ownKeys);
    EXPECT_EQ(settings.keptAside(), std::nullopt);
    EXPECT_EQ(settings.value("simulate"), QString("true"));
    settings.setValue("simulate", QString("false"));
    EXPECT_EQ(settings.sync(),
              "the file is too large and couldn't be kept aside: Every name for a copy kept aside is taken");
    EXPECT_EQ(QFileInfo(locked).size(), big.size());
}

// Each damaged file found in the settings' place is kept aside under a name of its own and replaced by the own
// settings, however many were kept before, by this object or an earlier one: a copy kept aside is never taken for
// the file in place. Damaged: too large to read (the bound itself is too large), settings that another program's
// keys keep from being written again within the bound, or settings that don't read back as they were (a key
// without a name).
TEST(SettingsFile, EveryDamagedFileIsKeptAsideUnderANameOfItsOwn) {
    using Why = SettingsFile::KeptAside::Why;
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillop.conf");
    const auto copy = [&](int n) { return path + ".unreadable" + (n == 1 ? QString() : "." + QString::number(n)); };
    const QByteArray head = "[General]\nhideChecked=true\nmarkdown=typed\n";
    struct Damage {
        const char* name;
        QByteArray bytes;
        // Added to the file in its place rather than put in a new one, as `>>` does.
        bool appended;
        Why why;
    };
    const Damage damages[] = {
        {"the bound", test::settingsWithJunk(head, SettingsFile::tooLargeBytes), false, Why::tooLarge},
        {"a key without a name", head + "=a value\n", false, Why::readsBackOtherwise},
        {"a byte short of the bound", test::settingsWithJunk(head, SettingsFile::tooLargeBytes - 1), false,
         Why::tooLarge},
        {"junk appended past the bound", test::settingsWithJunk("", SettingsFile::tooLargeBytes), true, Why::tooLarge},
    };
    {
        SettingsFile settings(path, ownKeys);
        std::optional<SettingsFile::KeptAside> told;
        settings.onKeptAside = [&](const SettingsFile::KeptAside& kept) { told = kept; };
        settings.setValue("markdown", QString("typed"));
        ASSERT_EQ(settings.sync(), std::nullopt);
        int kept = 0;
        for (const Damage& damage : damages) {
            {
                QFile file(path);
                if (!damage.appended) QFile::remove(path);
                ASSERT_TRUE(file.open(QIODevice::Append)) << damage.name;
                ASSERT_EQ(file.write(damage.bytes), damage.bytes.size()) << damage.name;
            }
            const QByteArray damaged = settingsBytes(path);
            told.reset();
            settings.setValue("serverPort", QString::number(8600 + kept));
            ASSERT_EQ(settings.sync(), std::nullopt) << damage.name;
            ++kept;
            EXPECT_EQ(told, (SettingsFile::KeptAside{damage.why, damaged.size(), copy(kept)})) << damage.name;
            EXPECT_EQ(settingsBytes(copy(kept)), damaged) << damage.name;
            EXPECT_EQ(settingsBytes(path), "[General]\nhideChecked=true\nmarkdown=typed\nserverPort=" +
                                               QByteArray::number(8600 + kept - 1) + "\n")
                << damage.name;
        }
    }
    // A later object on the file: the copies of the earlier damage are no reason to keep this one.
    const QByteArray large = test::settingsWithJunk(head, SettingsFile::tooLargeBytes + 1);
    QFile::remove(path);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(large), large.size());
    }
    const SettingsFile later(path, ownKeys);
    const int next = int(std::size(damages)) + 1;
    EXPECT_EQ(later.keptAside(), (SettingsFile::KeptAside{Why::tooLarge, large.size(), copy(next)}));
    EXPECT_EQ(settingsBytes(copy(next)), large);
    EXPECT_EQ(settingsBytes(path), "[General]\nhideChecked=true\nmarkdown=typed\n");
    EXPECT_FALSE(QFileInfo::exists(copy(next + 1)));
}

// The words of the settings are made in a scratch folder beside the file, which goes with the write: a system
// temporary folder that is full or missing stops nothing.
TEST(SettingsFile, TheScratchCopyIsMadeBesideTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Quillop/Quillop.conf");
    const QByteArray temporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.filePath("no-such-folder")));
    {
        SettingsFile settings(path, ownKeys);
        settings.setValue("markdown", QString("# Shopping"));
        EXPECT_EQ(settings.sync(), std::nullopt);
        SettingsFile other(path, ownKeys);
        EXPECT_EQ(other.value("markdown"), QString("# Shopping"));
    }
    qputenv("TMPDIR", temporary);
    EXPECT_EQ(QDir(dir.filePath("Quillop")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Quillop.conf"});
    EXPECT_TRUE(settingsBytes(path).contains("markdown=# Shopping"));

    // Settings past the bound would not be read back: they are not written.
    SettingsFile settings(path, ownKeys);
    settings.setValue("markdown", QString(int(SettingsFile::tooLargeBytes), 'm'));
    EXPECT_EQ(settings.sync(), "they would take 16 MiB or more, too much to be read back");
    EXPECT_TRUE(settingsBytes(path).contains("markdown=# Shopping"));
}

// On a full disk a sync fails with the system's reason, the file stays as it was to the byte, and the value set
// stays in force; once there is room the next sync writes everything. QSettings on its own reports no error
// and leaves a cut file.
TEST(SettingsFile, AFullDiskNeverCutsTheFile) {
    QUILLOP_IN_OWN_MOUNT_NAMESPACE();
    QTemporaryDir dir;
    test::SmallDisk disk(dir.filePath("config"), 64 * 1024);
    ASSERT_TRUE(disk.isMounted());
    const QString path = dir.filePath("config/Quillop/Quillop.conf");
    SettingsFile settings(path, ownKeys);
    std::vector<std::string> told;
    settings.onFailure = [&](const std::string& reason) { told.push_back(reason); };
    settings.setValue("simulate", QString("false"));
    settings.setValue("markdown", QString(3000, 'm'));
    ASSERT_EQ(settings.sync(), std::nullopt);
    const QByteArray before = settingsBytes(path);

    // One page left: room for part of the file, as a disk fills up.
    disk.fill(4096);
    ASSERT_GT(disk.available(), 0);
    settings.setValue("simulate", QString("true"));
    settings.setValue("markdown", QString(6000, 'n'));
    EXPECT_EQ(settings.sync(), "No space left on device");
    EXPECT_EQ(told, std::vector<std::string>{"No space left on device"});
    EXPECT_EQ(settingsBytes(path), before);
    EXPECT_EQ(QDir(dir.filePath("config/Quillop")).entryList(QDir::Files | QDir::Hidden), QStringList{"Quillop.conf"});
    EXPECT_EQ(settings.value("simulate"), QString("true"));
    EXPECT_TRUE(settingsBytes(path).contains("simulate=false"));

    // QSettings, for comparison: it reports no error, and the file it leaves is cut.
    {
        QSettings plain(path, QSettings::IniFormat);
        plain.setValue("markdown", QString(6000, 'q'));
        plain.sync();
        EXPECT_EQ(plain.status(), QSettings::NoError);
    }
    EXPECT_FALSE(settingsBytes(path).contains(QByteArray(6000, 'q')));
    settings.onFailure = nullptr;

    disk.empty();
    settings.setValue("hideChecked", QString("true"));
    ASSERT_EQ(settings.sync(), std::nullopt);
    const QByteArray after = settingsBytes(path);
    EXPECT_TRUE(after.contains("simulate=true"));
    EXPECT_TRUE(after.contains("markdown=" + QByteArray(6000, 'n')));
    EXPECT_TRUE(after.contains("hideChecked=true"));
}

} // namespace
