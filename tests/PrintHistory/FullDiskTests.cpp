// The stores on a real full disk: a small tmpfs of the test's own, filled with ballast.
#include "PrintHistory/HistoryEntryJson.h"
#include "PrintHistory/PinBoard.h"
#include "PrintHistory/PinJson.h"
#include "PrintHistory/PrintHistory.h"
#include "PrinterProtocol/UUIDText.h"
#include "Runtime/VirtualClock.h"
#include "StoreTesting.h"
#include "support/SmallDisk.h"
#include "support/TaskTesting.h"

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;

namespace {

constexpr qint64 diskBytes = 2 * 1024 * 1024;
const std::string noRoom = "Couldn't save the print to History: No space left on device.";

QString pngName(const QUuid& id) {
    return QString::fromStdString(uuidText(id)) + ".png";
}

std::vector<HistoryEntry> storedEntries(const QString& index) {
    std::vector<HistoryEntry> entries;
    for (const QJsonValue& value : indexArray(index)) {
        const Decoded<HistoryEntry> decoded = decodeHistoryEntry(value);
        EXPECT_TRUE(std::holds_alternative<HistoryEntry>(decoded));
        if (const auto* entry = std::get_if<HistoryEntry>(&decoded)) entries.push_back(*entry);
    }
    return entries;
}

class FullDisk : public ::testing::Test {
protected:
    QString folder() const { return dir.filePath("data/Quillop/History"); }
    QString indexPath() const { return folder() + "/history.json"; }

    // A simulated print: the history is all it gives. Its failure's text, or none when it was saved.
    std::optional<std::string> simulate(PrintHistory& history, int picture) {
        try {
            runVirtual(clock, history.print(jobOf(picture), std::nullopt, true, HistoryEntry::Outcome::printed(),
                                            []() -> QCoro::Task<void> { co_return; }));
            return std::nullopt;
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
    }

    // The index on disk names exactly the entries in memory, each with a whole picture, and nothing else is
    // in the folder.
    void expectInStep(const PrintHistory& history) {
        EXPECT_EQ(storedEntries(indexPath()), history.entries());
        QStringList pictures;
        for (const HistoryEntry& entry : history.entries()) {
            pictures << pngName(entry.id);
            EXPECT_TRUE(history.rows(entry)) << uuidText(entry.id);
        }
        pictures.sort();
        EXPECT_EQ(pngFiles(folder()), pictures);
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), pictures.size() + 1);
    }

    QTemporaryDir dir;
    VirtualClock clock{Date(std::chrono::seconds(1'738'314'900))};
};

// Prints go on until the disk is full: from then on every print fails with the system's reason, the index is
// never cut and never runs ahead of what is saved, no picture is left for a print that failed, and after a
// restart, and once there is room again, every print that was answered as saved is there.
TEST_F(FullDisk, EveryPrintAnsweredAsSavedOutlivesAFullDiskAndARestart) {
    QUILLOP_IN_OWN_MOUNT_NAMESPACE();
    SmallDisk disk(dir.filePath("data"), diskBytes);
    ASSERT_TRUE(disk.isMounted());
    auto history = std::make_unique<PrintHistory>(folder(), clock);
    // Room for a few dozen prints.
    disk.fill(256 * 1024);

    int n = 0;
    std::optional<std::string> failure;
    while (!failure && n < 1000) failure = simulate(*history, n++);
    ASSERT_EQ(failure, noRoom);
    const std::vector<HistoryEntry> saved = history->entries();
    ASSERT_GT(saved.size(), 10u);
    expectInStep(*history);

    // The last bytes taken too: then even a picture printed before, which needs only the index, fails.
    disk.fill();
    for (int more = 0; more < 10; ++more) {
        EXPECT_EQ(simulate(*history, n++), noRoom);
        EXPECT_EQ(simulate(*history, 0), noRoom);
    }
    EXPECT_EQ(history->entries(), saved);
    expectInStep(*history);

    history = std::make_unique<PrintHistory>(folder(), clock);
    EXPECT_EQ(history->entries(), saved);

    disk.empty();
    EXPECT_EQ(simulate(*history, n), std::nullopt);
    ASSERT_EQ(history->entries().size(), saved.size() + 1);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), history->entries().begin() + 1));
    expectInStep(*history);
    EXPECT_EQ(std::make_unique<PrintHistory>(folder(), clock)->entries(), history->entries());
}

// Room for a print's picture but none for the index: the print fails, its picture goes again, and neither the
// entries nor their digests change.
TEST_F(FullDisk, APictureWrittenForAPrintThatFailedGoesAgain) {
    QUILLOP_IN_OWN_MOUNT_NAMESPACE();
    SmallDisk disk(dir.filePath("data"), diskBytes);
    ASSERT_TRUE(disk.isMounted());
    PrintHistory history(folder(), clock);
    ASSERT_EQ(simulate(history, 1), std::nullopt);
    ASSERT_EQ(simulate(history, 2), std::nullopt);
    const auto digests = history.digests();
    // One page: a picture of a few rows fits, the index then finds none.
    disk.fill(4096);
    ASSERT_GT(disk.available(), 0);
    int digestChanges = 0;
    QObject::connect(&history, &PrintHistory::digestsChanged, [&] { ++digestChanges; });
    EXPECT_EQ(simulate(history, 3), noRoom);
    EXPECT_EQ(history.entries().size(), 2u);
    EXPECT_EQ(history.digests(), digests);
    EXPECT_EQ(digestChanges, 0);
    expectInStep(history);
}

// A pin that cannot be stored is not made; pins.json is never cut, and the board after a restart is the one
// before.
TEST_F(FullDisk, PinsThatCannotBeStoredAreNotMadeAndTheBoardStaysWhole) {
    QUILLOP_IN_OWN_MOUNT_NAMESPACE();
    SmallDisk disk(dir.filePath("data"), diskBytes);
    ASSERT_TRUE(disk.isMounted());
    const QString pins = dir.filePath("data/Quillop/Pins");
    auto board = std::make_unique<PinBoard>(pins);
    disk.fill(96 * 1024);
    int n = 0;
    while (n < 1000 && board->pin(jobOf(n, "Pin " + std::to_string(n)), clock.date(), {double(n), 10})) ++n;
    ASSERT_GT(n, 5);
    ASSERT_LT(n, 1000);
    const std::vector<Pin> stored = board->pins();
    ASSERT_EQ(stored.size(), std::size_t(n));
    for (int more = 0; more < 5; ++more) EXPECT_FALSE(board->pin(jobOf(n + more), clock.date(), {0, 0}));
    EXPECT_EQ(board->pins(), stored);
    EXPECT_EQ(pngFiles(pins).size(), n);
    EXPECT_EQ(indexArray(pins + "/pins.json").size(), n);

    board = std::make_unique<PinBoard>(pins);
    EXPECT_EQ(board->pins(), stored);
    disk.empty();
    EXPECT_TRUE(board->pin(jobOf(5000), clock.date(), {0, 0}));
    EXPECT_EQ(PinBoard(pins).pins().size(), stored.size() + 1);
}

} // namespace
