#include "PrintHistory/HistoryEntryJson.h"
#include "PrintHistory/PrintHistory.h"
#include "PrintHistory/RowPng.h"
#include "PrintHistory/StoreDates.h"
#include "PrintHistory/StoreIndexFile.h"
#include "PrinterProtocol/UUIDText.h"
#include "Runtime/VirtualClock.h"
#include "StoreTesting.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>
#include <regex>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

using Outcome = HistoryEntry::Outcome;

class PrintHistoryStore : public ::testing::Test {
protected:
    QString folder() const { return dir.filePath("Quillop/History"); }
    QString indexPath() const { return folder() + "/history.json"; }
    std::unique_ptr<PrintHistory> open() { return std::make_unique<PrintHistory>(folder(), clock); }

    std::optional<HistoryEntry> record(PrintHistory& history, int picture, std::string title = "Print",
                                       Outcome outcome = Outcome::printed()) {
        return history.record(jobOf(picture, std::move(title)), outcome, std::nullopt, clock.date());
    }

    // An index written by hand: entries for the given pictures, each PNG made by a store of its own.
    std::vector<HistoryEntry> seed(const std::vector<int>& pictures) {
        QTemporaryDir scratch;
        PrintHistory maker(scratch.path(), clock);
        std::vector<HistoryEntry> entries;
        QDir().mkpath(folder());
        for (int n : pictures) {
            HistoryEntry entry = *maker.record(jobOf(n), Outcome::printed(), std::nullopt, clock.date());
            QFile::copy(maker.pngURL(entry.id).toLocalFile(), folder() + "/" + pngName(entry.id));
            entries.push_back(entry);
        }
        return entries;
    }

    static QString pngName(const QUuid& id) { return QString::fromStdString(uuidText(id)) + ".png"; }

    void writeIndex(const std::vector<HistoryEntry>& entries) {
        QJsonArray array;
        for (const HistoryEntry& entry : entries) array.append(toJson(entry));
        // Compact, unlike the store's own output, so that a rewrite shows.
        writeBytes(indexPath(), QJsonDocument(array).toJson(QJsonDocument::Compact));
    }

    QTemporaryDir dir;
    VirtualClock clock{Date(std::chrono::seconds(1'738'314'900)) + 250ms};
};

TEST_F(PrintHistoryStore, RecordingTheSamePictureAgainRaisesItsCount) {
    auto history = open();
    const auto first = record(*history, 1, "First", Outcome::simulated());
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->times);
    record(*history, 2, "Other");
    clock.advance(90s);
    const auto second = record(*history, 1, "Second", Outcome::failed("jam"));
    ASSERT_TRUE(second);

    ASSERT_EQ(history->entries().size(), 2u);
    const HistoryEntry& front = history->entries().front();
    EXPECT_EQ(front.id, first->id);
    EXPECT_EQ(front.times, 2);
    EXPECT_EQ(front.title, "Second");
    EXPECT_EQ(front.outcome, Outcome::failed("jam"));
    EXPECT_EQ(isoDateText(front.date), "2025-01-31T09:16:30Z");
    EXPECT_EQ(front.date, wholeSeconds(clock.date()));
    EXPECT_EQ(pngFiles(folder()).size(), 2);

    EXPECT_EQ(record(*history, 1)->times, 3);
    EXPECT_EQ(history->entries().size(), 2u);

    // Every digest is 64 lower-case hexadecimal digits; every file is named by the upper-case identifier.
    const std::regex hex("[0-9a-f]{64}");
    for (const HistoryEntry& entry : history->entries()) {
        EXPECT_TRUE(std::regex_match(history->digests().at(entry.id), hex));
        EXPECT_TRUE(pngFiles(folder()).contains(pngName(entry.id)));
        EXPECT_EQ(history->pngURL(entry.id).toLocalFile(), folder() + "/" + pngName(entry.id));
        EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(entry.date.time_since_epoch()),
                  entry.date.time_since_epoch());
        EXPECT_EQ(history->rows(entry), picture(entry.title == "Other" ? 2 : 1));
    }
    EXPECT_EQ(history->digests().size(), 2u);
    EXPECT_EQ(history->totalBytes(), history->entries()[0].bytes + history->entries()[1].bytes);
    EXPECT_EQ(history->entries()[0].bytes, QFile(history->pngURL(first->id).toLocalFile()).size());
}

TEST_F(PrintHistoryStore, KeepsAtMostAHundredEntries) {
    auto history = open();
    std::vector<HistoryEntry> recorded;
    for (int n = 0; n < 100; ++n) recorded.push_back(*record(*history, n));
    ASSERT_EQ(history->entries().size(), 100u);

    // The oldest picture again moves to the front; nothing is removed.
    record(*history, 0);
    EXPECT_EQ(history->entries().size(), 100u);
    EXPECT_EQ(history->entries().front().id, recorded[0].id);
    EXPECT_EQ(pngFiles(folder()).size(), 100);

    // A new picture pushes out the oldest, which is now picture 1, with its PNG.
    record(*history, 100);
    EXPECT_EQ(history->entries().size(), 100u);
    EXPECT_EQ(history->entries().back().id, recorded[2].id);
    EXPECT_FALSE(QFile::exists(history->pngURL(recorded[1].id).toLocalFile()));
    EXPECT_FALSE(history->digests().contains(recorded[1].id));
    EXPECT_EQ(pngFiles(folder()).size(), 100);
    EXPECT_EQ(indexArray(indexPath()).size(), 100);
}

TEST_F(PrintHistoryStore, MergesTheSamePictureListedTwiceOnLoad) {
    std::vector<HistoryEntry> entries = seed({5, 6});
    // A third entry with the first one's picture under an identifier of its own.
    HistoryEntry copy = entries[0];
    copy.id = QUuid::createUuid();
    copy.times = 3;
    QFile::copy(folder() + "/" + pngName(entries[0].id), folder() + "/" + pngName(copy.id));
    entries.push_back(copy);
    writeIndex(entries);

    auto history = open();
    ASSERT_EQ(history->entries().size(), 2u);
    EXPECT_EQ(history->entries()[0].id, entries[0].id);
    EXPECT_EQ(history->entries()[0].times, 4);
    EXPECT_FALSE(QFile::exists(folder() + "/" + pngName(copy.id)));
    EXPECT_TRUE(QFile::exists(folder() + "/" + pngName(entries[0].id)));
    EXPECT_EQ(indexArray(indexPath()).size(), 2);
    EXPECT_EQ(indexArray(indexPath())[0].toObject()["times"].toInteger(), 4);
}

TEST_F(PrintHistoryStore, DropsARepeatedIdentifierWithoutTouchingItsPicture) {
    std::vector<HistoryEntry> entries = seed({5});
    HistoryEntry again = entries[0];
    again.title = "Same identifier";
    entries.push_back(again);
    writeIndex(entries);

    auto history = open();
    ASSERT_EQ(history->entries().size(), 1u);
    EXPECT_EQ(history->entries()[0].title, "Print");
    EXPECT_FALSE(history->entries()[0].times);
    EXPECT_EQ(history->rows(history->entries()[0]), picture(5));
    EXPECT_EQ(history->digests().size(), 1u);
    EXPECT_EQ(indexArray(indexPath()).size(), 1);
}

TEST_F(PrintHistoryStore, DropsAnEntryWhosePictureIsMissing) {
    const std::vector<HistoryEntry> entries = seed({1, 2, 3});
    writeIndex(entries);
    const QByteArray written = fileBytes(indexPath());

    // All pictures there: loaded as written, the file untouched.
    EXPECT_EQ(open()->entries(), entries);
    EXPECT_EQ(fileBytes(indexPath()), written);

    QFile::remove(folder() + "/" + pngName(entries[1].id));
    auto history = open();
    EXPECT_EQ(history->entries(), (std::vector<HistoryEntry>{entries[0], entries[2]}));
    EXPECT_EQ(indexArray(indexPath()).size(), 2);
    EXPECT_FALSE(QFile::exists(indexPath() + ".unreadable"));
}

TEST_F(PrintHistoryStore, KeepsTheGoodEntriesOfAPartlyBadIndex) {
    const std::vector<HistoryEntry> entries = seed({1, 2, 3});
    QJsonArray array;
    for (const HistoryEntry& entry : entries) array.append(toJson(entry));
    QJsonObject bad = array[1].toObject();
    bad["source"] = "fax";
    array[1] = bad;
    const QByteArray original = QJsonDocument(array).toJson();
    writeBytes(indexPath(), original);

    auto history = open();
    EXPECT_EQ(history->entries(), (std::vector<HistoryEntry>{entries[0], entries[2]}));
    // Nothing is written until the first change, which keeps the file as it was aside.
    EXPECT_EQ(fileBytes(indexPath()), original);
    EXPECT_FALSE(QFile::exists(indexPath() + ".unreadable"));
    record(*history, 9);
    EXPECT_EQ(fileBytes(indexPath() + ".unreadable"), original);
    EXPECT_EQ(indexArray(indexPath()).size(), 3);
    // The bad entry's picture stays for whoever repairs the copy.
    EXPECT_TRUE(QFile::exists(folder() + "/" + pngName(entries[1].id)));
}

TEST_F(PrintHistoryStore, KeepsAsideAnIndexThatIsNoArray) {
    QDir().mkpath(folder());
    writeBytes(indexPath(), "{\"entries\": []}");
    auto history = open();
    EXPECT_TRUE(history->entries().empty());
    history->clear();
    EXPECT_EQ(fileBytes(indexPath() + ".unreadable"), "{\"entries\": []}");
    EXPECT_EQ(indexArray(indexPath()), QJsonArray());
}

TEST_F(PrintHistoryStore, WritesNothingUntilTheFirstChange) {
    auto history = open();
    EXPECT_TRUE(QDir(folder()).exists());
    EXPECT_FALSE(QFile::exists(indexPath()));
    history->deleteEntries({QUuid::createUuid()});
    EXPECT_FALSE(QFile::exists(indexPath()));
    history->clear();
    EXPECT_EQ(fileBytes(indexPath()).simplified(), "[ ]");
}

TEST_F(PrintHistoryStore, DeletesEntriesWithTheirFiles) {
    auto history = open();
    const auto a = *record(*history, 1), b = *record(*history, 2), c = *record(*history, 3);
    int entriesChanges = 0, digestsChanges = 0;
    QObject::connect(history.get(), &PrintHistory::entriesChanged, [&] { ++entriesChanges; });
    QObject::connect(history.get(), &PrintHistory::digestsChanged, [&] { ++digestsChanges; });

    history->deleteEntries({QUuid::createUuid()});
    EXPECT_EQ(entriesChanges, 0);

    history->deleteEntries({a.id, c.id});
    EXPECT_EQ(history->entries(), std::vector<HistoryEntry>{b});
    EXPECT_EQ(pngFiles(folder()), QStringList{pngName(b.id)});
    EXPECT_EQ(entriesChanges, 1);
    EXPECT_EQ(digestsChanges, 2);
    EXPECT_EQ(open()->entries(), std::vector<HistoryEntry>{b});

    // A picture removed by hand gives no rows.
    QFile::remove(history->pngURL(b.id).toLocalFile());
    EXPECT_FALSE(history->rows(b));

    history->clear();
    EXPECT_TRUE(history->entries().empty());
    EXPECT_TRUE(history->digests().empty());
    EXPECT_EQ(entriesChanges, 2);
    history->clear();
    EXPECT_EQ(entriesChanges, 2);
}

// 50 IPP jobs with names of 65,535 characters and a print with a 17 MB title once made an index larger than the
// store reads back, and the whole history was gone after a restart: titles are kept short.
TEST_F(PrintHistoryStore, LongTitlesCannotPushTheIndexPastWhatIsReadBack) {
    auto history = open();
    for (int n = 0; n < 50; ++n) record(*history, n, std::string(65'535, 'n'));
    record(*history, 50, std::string(17'000'000, 't'));
    EXPECT_LT(fileBytes(indexPath()).size(), 1'000'000);
    EXPECT_EQ(history->entries().front().title.size(), PrintJob::maxTextBytes);
    EXPECT_EQ(open()->entries().size(), 51u);
    EXPECT_EQ(pngFiles(folder()).size(), 51);
}

// An index larger than the store reads is read as far as its entries are whole, never dropped: the entries
// before the cut are kept, the file is kept aside, and no picture goes.
TEST_F(PrintHistoryStore, AnIndexPastTheBoundIsReadAsFarAsItIsWhole) {
    std::vector<HistoryEntry> entries = seed({1, 2, 3, 4, 5, 6});
    entries[3].title = std::string(StoreIndexFile::maxBytes, 'x');
    writeIndex(entries);
    const QByteArray original = fileBytes(indexPath());
    ASSERT_GT(original.size(), StoreIndexFile::maxBytes);

    auto history = open();
    EXPECT_EQ(history->entries(), (std::vector<HistoryEntry>{entries[0], entries[1], entries[2]}));
    EXPECT_EQ(pngFiles(folder()).size(), 6);
    record(*history, 9);
    EXPECT_EQ(fileBytes(indexPath() + ".unreadable"), original);
    EXPECT_EQ(indexArray(indexPath()).size(), 4);
}

// A picture that no entry names stays at every launch, whatever the index and its time: one restored from a
// backup with the older time that `cp -p`, `rsync -a` and backup tools keep names only the prints before it, and
// a process killed between writing a print's picture and its index leaves a picture newer than the index. The
// log counts them; files of other names are neither touched nor counted.
TEST_F(PrintHistoryStore, APictureThatNoEntryNamesStays) {
    struct Case {
        const char* name;
        // The index written over the ten pictures, none for no index.
        std::optional<QByteArray> index;
        // Its time from the pictures', in seconds.
        long long seconds;
        std::size_t named;
    };
    const std::vector<HistoryEntry> entries = seed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    QJsonArray half;
    for (std::size_t n = 5; n < entries.size(); ++n) half.append(toJson(entries[n]));
    const QByteArray halfIndex = QJsonDocument(half).toJson();
    const Case cases[] = {
        {"a restored index of the older half, a day older than every picture", halfIndex, -86'400, 5},
        {"an index of the older half, of the pictures' own time", halfIndex, 0, 5},
        {"an index of the older half, written after every picture", halfIndex, 60, 5},
        {"an index that is no array", QByteArray("[{\"broken\": "), 0, 0},
        {"no index", std::nullopt, 0, 0},
    };
    const QStringList others{folder() + "/notes.png", folder() + "/" + pngName(QUuid::createUuid()).toLower(),
                             folder() + "/other.txt"};
    for (const QString& other : others) writeBytes(other, "x");
    const timespec pictures = fileTime(folder() + "/" + pngName(entries[0].id));
    for (const HistoryEntry& entry : entries) setFileTime(folder() + "/" + pngName(entry.id), pictures, 0);

    static QStringList logged;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { logged.append(text); });
    for (const Case& c : cases) {
        QFile::remove(indexPath());
        QFile::remove(indexPath() + ".unreadable");
        if (c.index) {
            writeBytes(indexPath(), *c.index);
            setFileTime(indexPath(), pictures, c.seconds);
        }
        logged.clear();
        for (int launch = 0; launch < 2; ++launch) {
            auto history = open();
            EXPECT_EQ(history->entries().size(), c.named) << c.name;
            for (const HistoryEntry& entry : entries)
                EXPECT_TRUE(QFile::exists(folder() + "/" + pngName(entry.id))) << c.name << " " << launch;
            for (const QString& other : others) EXPECT_TRUE(QFile::exists(other)) << c.name << " " << launch;
        }
        EXPECT_EQ(logged.count(QString("History keeps %1 pictures that no entry of its index %2 names")
                                   .arg(10 - c.named)
                                   .arg(indexPath())),
                  2)
            << c.name << "\n"
            << logged.join('\n').toStdString();
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(pngFiles(folder()).size(), 12);
}

// An index cut short inside its third of ten records (as a crash of another program or a disk error leaves one)
// loses the records after the cut, not their pictures: after a print and two more launches every picture is still
// there, older than any index written since, and the log counts them at each launch. A print's picture written
// later, whose process was killed before its index, stays too.
TEST_F(PrintHistoryStore, AnIndexCutShortLosesNoPicture) {
    const std::vector<HistoryEntry> entries = seed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    QJsonArray records;
    for (const HistoryEntry& entry : entries) records.append(toJson(entry));
    const QByteArray whole = QJsonDocument(records).toJson();
    const qsizetype third = whole.toUpper().indexOf(QByteArray::fromStdString(uuidText(entries[2].id)));
    ASSERT_GT(third, 0);
    const qsizetype inThird = whole.indexOf("\"title\"", third);
    ASSERT_GT(inThird, third);
    writeBytes(indexPath(), whole.left(inThird));
    // The prints were made before the index was last written, a while ago.
    const timespec cut = fileTime(indexPath());
    for (const HistoryEntry& entry : entries) setFileTime(folder() + "/" + pngName(entry.id), cut, -3600);

    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { logged.append(text); });
    {
        auto history = open();
        EXPECT_EQ(history->entries().size(), 2u);
        ASSERT_TRUE(record(*history, 11));
    }
    for (int launch = 0; launch < 2; ++launch) {
        EXPECT_EQ(open()->entries().size(), 3u);
        for (const HistoryEntry& entry : entries)
            EXPECT_TRUE(QFile::exists(folder() + "/" + pngName(entry.id))) << launch << " " << entry.title;
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(pngFiles(folder()).size(), 11);
    EXPECT_EQ(logged.count("History keeps 8 pictures that no entry of its index " + indexPath() + " names"), 3)
        << logged.join('\n').toStdString();

    const QString killed = folder() + "/" + pngName(QUuid::createUuid());
    ASSERT_TRUE(QFile::copy(folder() + "/" + pngName(entries[0].id), killed));
    setFileTime(killed, fileTime(indexPath()), 1);
    EXPECT_EQ(open()->entries().size(), 3u);
    EXPECT_TRUE(QFile::exists(killed));
    EXPECT_EQ(pngFiles(folder()).size(), 12);
}

// A record the store cannot take (an index cut in the middle of it, a member of a wrong type) is kept aside with
// the whole file at the first save, and its picture stays on every later launch, though the index in use no longer
// names it; so does a picture that no index names, not even one kept aside.
TEST_F(PrintHistoryStore, PicturesOfRecordsKeptAsideStay) {
    struct Case {
        const char* name;
        // The damaged file from the three records written by the store.
        std::function<QByteArray(const QByteArray& whole, QJsonArray records)> damage;
        // The records that are read.
        std::vector<int> read;
        // The record whose picture must stay.
        int keptAside;
    };
    const auto withMember = [](const char* key, QJsonValue value) {
        return [key, value](const QByteArray&, QJsonArray records) {
            QJsonObject record = records[1].toObject();
            record[key] = value;
            records[1] = record;
            return QJsonDocument(records).toJson();
        };
    };
    const Case cases[] = {
        {"cut in the middle of the last record",
         [](const QByteArray& whole, const QJsonArray&) { return whole.left(whole.lastIndexOf("\"title\"")); },
         {0, 1},
         2},
        {"a numeric title", withMember("title", 42), {0, 2}, 1},
        {"a date that is no date", withMember("date", "yesterday"), {0, 2}, 1},
    };
    for (const Case& c : cases) {
        QDir(folder()).removeRecursively();
        const std::vector<HistoryEntry> entries = seed({1, 2, 3});
        QJsonArray records;
        for (const HistoryEntry& entry : entries) records.append(toJson(entry));
        const QByteArray damaged = c.damage(QJsonDocument(records).toJson(), records);
        writeBytes(indexPath(), damaged);
        const QString kept = folder() + "/" + pngName(entries[std::size_t(c.keptAside)].id);

        auto history = open();
        std::vector<HistoryEntry> read;
        for (int n : c.read) read.push_back(entries[std::size_t(n)]);
        EXPECT_EQ(history->entries(), read) << c.name;
        ASSERT_TRUE(record(*history, 9)) << c.name;
        EXPECT_EQ(fileBytes(indexPath() + ".unreadable"), damaged) << c.name;

        // A crash's leftover, named nowhere.
        const QString unnamed = folder() + "/" + pngName(QUuid::createUuid());
        QFile::copy(kept, unnamed);
        for (int launch = 0; launch < 2; ++launch) {
            EXPECT_EQ(open()->entries().size(), read.size() + 1) << c.name;
            EXPECT_TRUE(QFile::exists(kept)) << c.name;
            EXPECT_TRUE(QFile::exists(unnamed)) << c.name;
        }
    }
}

// A record whose picture is there but larger than the store reads back is not shown, and is not lost either: the
// index as it was goes aside at once, and the picture stays.
TEST_F(PrintHistoryStore, ARecordWhosePictureIsOverTheBoundIsKeptAside) {
    const std::vector<HistoryEntry> entries = seed({1, 2, 3});
    writeIndex(entries);
    const QByteArray original = fileBytes(indexPath());
    const QString large = folder() + "/" + pngName(entries[1].id);
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.resize(maxRowPngBytes + 1));
    }

    auto history = open();
    EXPECT_EQ(history->entries(), (std::vector<HistoryEntry>{entries[0], entries[2]}));
    EXPECT_EQ(fileBytes(indexPath() + ".unreadable"), original);
    EXPECT_EQ(indexArray(indexPath()).size(), 2);
    for (int launch = 0; launch < 2; ++launch) {
        EXPECT_EQ(open()->entries().size(), 2u);
        EXPECT_EQ(QFileInfo(large).size(), maxRowPngBytes + 1);
    }
}

} // namespace
