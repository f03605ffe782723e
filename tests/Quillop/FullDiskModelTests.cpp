// What the application tells, and what its files are, when the disk its data or its settings live on is full:
// real small tmpfs disks of the test's own, filled with ballast.
#include "Quillop/Hub/HubDesktopEntry.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/FakeModel.h"
#include "Quillop/ScreenPaper/PaperActions.h"
#include "Quillop/Shell/LoginItem.h"
#include "support/SmallDisk.h"
#include "support/TaskTesting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace quillop {
namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString configFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString dataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

std::vector<Scanline> diagonal() {
    std::vector<Scanline> rows;
    for (int r = 0; r < 24; ++r) rows.emplace_back([&](int x) { return x == r; });
    return rows;
}

// A simulated print that cannot be saved, and a setting that cannot be written: the status line says so with the
// system's reason; the files stay as they were, and a restart finds what was saved.
TEST(FullDiskModel, TheStatusLineTellsWhatCouldNotBeSaved) {
    QUILLOP_IN_OWN_MOUNT_NAMESPACE();
    test::SmallDisk data(dataFolder(), 2 * 1024 * 1024);
    test::SmallDisk config(configFolder(), 64 * 1024);
    ASSERT_TRUE(data.isMounted() && config.isMounted());
    test::FakeModel fake;
    fake.printerSetUps.push_back([](test::FakePrinters& printers) { printers.add("Desk"); });
    AppModel& model = fake.model();
    model.setSimulate(true);
    const QByteArray settingsBefore = bytesOf(AppSettings::filePath());
    ASSERT_FALSE(settingsBefore.isEmpty());

    data.fill();
    config.fill();
    PrintJob job{"Note", diagonal(), PrintSource::menu, std::nullopt, std::nullopt};
    EXPECT_THROW(test::runVirtual(fake.clock, model.print(job)), HistorySaveFailure);
    ASSERT_TRUE(model.message());
    EXPECT_EQ(model.message()->text,
              "Couldn't print Note. Couldn't save the print to History: No space left on device.");
    EXPECT_TRUE(model.message()->isError);
    EXPECT_TRUE(model.history().entries().empty());

    // On paper, the print stands (failing it would only have it printed again); the line says what History lacks.
    model.setSimulate(false);
    EXPECT_EQ(test::runVirtual(fake.clock, model.print(job)), PrintOutcome::printed);
    EXPECT_EQ(fake.fake(0).printed.size(), 1u);
    ASSERT_TRUE(model.message());
    EXPECT_EQ(model.message()->text,
              "Printed Note, 3 mm. Couldn't save the print to History: No space left on device.");
    EXPECT_TRUE(model.message()->isError);
    EXPECT_TRUE(model.history().entries().empty());
    model.setSimulate(true);

    model.setHideChecked(true);
    ASSERT_TRUE(model.message());
    EXPECT_EQ(model.message()->text, "Couldn't save the settings: No space left on device.");
    EXPECT_TRUE(model.hideChecked());
    EXPECT_EQ(bytesOf(AppSettings::filePath()), settingsBefore);

    config.empty();
    data.empty();
    EXPECT_TRUE(bytesOf(AppSettings::filePath()).contains("simulate=true"));
    EXPECT_FALSE(bytesOf(AppSettings::filePath()).contains("hideChecked"));
    // Room again: the next change writes every choice still in force.
    model.setTextSize(TextSize::large);
    EXPECT_TRUE(bytesOf(AppSettings::filePath()).contains("hideChecked=true"));
    EXPECT_EQ(test::runVirtual(fake.clock, model.print(job)), PrintOutcome::simulated);
    EXPECT_EQ(model.history().entries().size(), 1u);
}

// A setting that couldn't be saved stays on the status line: a routine message that comes after it ("Simulated …" of
// a print that came through the local server) leaves it, another error takes its place, and a later save that
// succeeds takes it away. A print from the window clears the line as it starts, as it always does.
TEST(FullDiskModel, ASettingThatCouldNotBeSavedStaysOnTheStatusLine) {
    QUILLOP_IN_OWN_MOUNT_NAMESPACE();
    test::SmallDisk config(configFolder(), 64 * 1024);
    ASSERT_TRUE(config.isMounted());
    test::FakeModel fake;
    fake.printerSetUps.push_back([](test::FakePrinters& printers) { printers.add("Desk"); });
    AppModel& model = fake.model();
    model.setSimulate(true);
    const AppModel::Message couldNot{"Couldn't save the settings: No space left on device.", true};
    PrintJob job{"Note", diagonal(), PrintSource::api, std::nullopt, std::nullopt};

    config.fill();
    model.setHideChecked(true);
    EXPECT_EQ(model.message(), couldNot);
    EXPECT_EQ(test::runVirtual(fake.clock, model.print(job)), PrintOutcome::simulated);
    EXPECT_EQ(model.message(), couldNot);
    model.setMessage(AppModel::Message{"Linked to the Quillop hub: prints sent to Ann come out here.", false});
    EXPECT_EQ(model.message(), couldNot);
    const AppModel::Message tooTall{"That image is too tall to print.", true};
    model.setMessage(tooTall);
    EXPECT_EQ(model.message(), tooTall);
    model.setTextSize(TextSize::large);
    EXPECT_EQ(model.message(), couldNot);

    config.empty();
    model.setLighterWhenHot(false);
    EXPECT_EQ(model.message(), std::nullopt);
    EXPECT_TRUE(bytesOf(AppSettings::filePath()).contains("hideChecked=true"));

    config.fill();
    model.setHideChecked(false);
    EXPECT_EQ(model.message(), couldNot);
    test::runVirtual(fake.clock, model.printText());
    ASSERT_TRUE(model.message());
    EXPECT_TRUE(model.message()->text.starts_with("Simulated ")) << model.message()->text;
}

// Saving a print's picture on a full disk: the alert's reason is the system's, and no file is left behind.
TEST(FullDiskModel, ASavedPictureThatDoesNotFitSaysWhyAndLeavesNoFile) {
    QUILLOP_IN_OWN_MOUNT_NAMESPACE();
    const QString documents = QDir::home().filePath("Documents-on-a-small-disk");
    test::SmallDisk disk(documents, 64 * 1024);
    ASSERT_TRUE(disk.isMounted());
    const QString folder = documents + "/Quillop";
    const std::vector<std::uint8_t> png(20'000, 0x5a);
    disk.fill(8 * 1024);
    const PaperActions::Saved saved = PaperActions::saveFile(folder, "Note.png", png);
    EXPECT_FALSE(saved.file);
    EXPECT_EQ(saved.failure,
              "The picture couldn't be written to " + folder.toStdString() + "/Note.png: No space left on device.");
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    disk.empty();
    const PaperActions::Saved fits = PaperActions::saveFile(folder, "Note.png", png);
    ASSERT_TRUE(fits.file);
    EXPECT_EQ(bytesOf(*fits.file).size(), 20'000);
}

// The autostart entry and the launcher entry on full disks: the old entry stays whole, and the reason is the
// system's.
TEST(FullDiskModel, DesktopEntriesStayWholeOnAFullDisk) {
    QUILLOP_IN_OWN_MOUNT_NAMESPACE();
    test::SmallDisk config(configFolder(), 64 * 1024);
    test::SmallDisk data(dataFolder(), 64 * 1024);
    ASSERT_TRUE(config.isMounted() && data.isMounted());
    const QString program = QDir::home().filePath("bin/quillop");
    const QString moved = QDir::home().filePath("elsewhere/quillop");

    ASSERT_EQ(LoginItem(program).enable(), std::nullopt);
    const QByteArray autostart = bytesOf(LoginItem::entryPath());
    ASSERT_TRUE(installHubDesktopEntry(program));
    const QByteArray launcher = bytesOf(hubDesktopEntryPath());
    ASSERT_FALSE(autostart.isEmpty() || launcher.isEmpty());

    config.fill();
    data.fill();
    EXPECT_EQ(LoginItem(moved).enable(), "No space left on device.");
    EXPECT_EQ(bytesOf(LoginItem::entryPath()), autostart);
    EXPECT_FALSE(installHubDesktopEntry(moved));
    EXPECT_EQ(bytesOf(hubDesktopEntryPath()), launcher);
    EXPECT_EQ(QDir(QFileInfo(LoginItem::entryPath()).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(QDir(QFileInfo(hubDesktopEntryPath()).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    config.empty();
    EXPECT_EQ(LoginItem(moved).enable(), std::nullopt);
    EXPECT_TRUE(bytesOf(LoginItem::entryPath()).contains("elsewhere/quillop"));
}

} // namespace
} // namespace quillop
