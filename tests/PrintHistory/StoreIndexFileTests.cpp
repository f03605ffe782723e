/*
 * Checks what an index file yields when it is whole, damaged, cut short or too large, and that a
 * save does not lose what could not be read. Each test writes raw bytes into a private folder,
 * loads them through decodeNumber and then looks at the records, the flags and the files on disk.
 * The load comes before the save because it is what finds out whether the old file must be kept
 * aside.
 */
#include "PrintHistory/StoreIndexFile.h"
#include "StoreTesting.h"

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;

namespace {

// Records are numbers here; anything else fails to decode.
Decoded<int> decodeNumber(const QJsonValue& value) {
    if (!value.isDouble()) return StoreDecodingError{StoreDecodingError::Kind::typeMismatch, "n", "no number"};
    return int(value.toInteger());
}

TEST(StoreIndexFile, KeepsTheGoodRecordsAndTheWholeFileAside) {
    struct Case {
        const char* name;
        // No value means that no file is written at all, which differs from the empty file in the
        // last case: only the latter is kept aside.
        std::optional<QByteArray> file;
        std::vector<int> records;
        bool keptAside;
    };
    // In the case cut short, 2 is dropped although its digit is there: with no comma or bracket
    // after it, it could be the start of a longer number.
    const Case cases[] = {
        {"missing", std::nullopt, {}, false},
        {"good", QByteArray("[1, 2]"), {1, 2}, false},
        {"one bad record", QByteArray("[1, \"x\", 3]"), {1, 3}, true},
        {"no array", QByteArray("{\"a\": 1}"), {}, true},
        {"cut short: the whole records", QByteArray("[1, 2"), {1}, true},
        {"no JSON", QByteArray("nothing"), {}, true},
        {"empty file", QByteArray(""), {}, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("index.json");
        if (c.file) writeBytes(path, *c.file);
        StoreIndexFile index(path);
        EXPECT_EQ(index.load<int>(decodeNumber), c.records) << c.name;
        EXPECT_EQ(index.mustKeepAside(), c.keptAside) << c.name;

        // The first save after a damaged load also puts the old bytes under the ".unreadable"
        // name; after a good or missing file it leaves no such copy.
        ASSERT_TRUE(index.save(QJsonArray{7}).written()) << c.name;
        EXPECT_EQ(indexArray(path), QJsonArray{7}) << c.name;
        EXPECT_EQ(QFile::exists(path + ".unreadable"), c.keptAside) << c.name;
        if (c.keptAside) {
            EXPECT_EQ(fileBytes(path + ".unreadable"), *c.file) << c.name;
        }
        // Kept once: later saves replace the file as usual.
        ASSERT_TRUE(index.save(QJsonArray{8}).written()) << c.name;
        EXPECT_FALSE(QFile::exists(path + ".unreadable.2")) << c.name;
    }
}

TEST(StoreIndexFile, NeverOverwritesAnEarlierCopyAside) {
    QTemporaryDir dir;
    const QString path = dir.filePath("index.json");
    writeBytes(path + ".unreadable", "older");
    writeBytes(path, "[\"bad\"]");
    StoreIndexFile index(path);
    index.load<int>(decodeNumber);
    // The plain name is taken by "older", so the copy goes to the next free one, which is numbered
    // from 2.
    ASSERT_TRUE(index.save(QJsonArray{}).written());
    EXPECT_EQ(fileBytes(path + ".unreadable"), "older");
    EXPECT_EQ(fileBytes(path + ".unreadable.2"), "[\"bad\"]");
}

TEST(StoreIndexFile, LeavesTheFileAloneWhenItCannotBeKeptAside) {
    QTemporaryDir dir;
    const QString path = dir.filePath("index.json");
    writeBytes(path, "[\"bad\"]");
    StoreIndexFile index(path);
    index.load<int>(decodeNumber);
    // Every name for a copy aside is taken.
    writeBytes(path + ".unreadable", "");
    // With the plain name these are 100 taken names, after which the save gives up instead of
    // replacing the only copy of the unread bytes.
    for (int n = 2; n <= 100; ++n) writeBytes(path + ".unreadable." + QString::number(n), "");
    EXPECT_FALSE(index.save(QJsonArray{}).written());
    EXPECT_EQ(fileBytes(path), "[\"bad\"]");
    EXPECT_TRUE(index.mustKeepAside());
}

TEST(StoreIndexFile, RefusesAnOversizedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("index.json");
    // One byte over the bound, and blank, so there is no record to rescue from the part within it.
    writeBytes(path, QByteArray(StoreIndexFile::maxBytes + 1, ' '));
    StoreIndexFile index(path);
    EXPECT_TRUE(index.load<int>(decodeNumber).empty());
    EXPECT_TRUE(index.mustKeepAside());
}

// A file larger than the bound, or damaged further on, is read as far as its records are whole.
TEST(StoreIndexFile, ReadsAsFarAsTheRecordsAreWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("index.json");
    // As long as the bound itself, so whatever stands before or after it pushes the file over.
    const QByteArray tail(StoreIndexFile::maxBytes, ' ');
    // Brackets and commas inside strings, also after an escaped quote, must not end a record. In
    // the second case the nested array is skipped as one undecodable record, 3 still counts, and
    // the long string has no end within the bound. In "[1, 2 3]" the 2 is followed by neither
    // comma nor bracket, so reading stops after 1.
    const struct {
        QByteArray bytes;
        std::vector<int> read;
    } cases[] = {
        {"[1, 2, 3] " + tail, {1, 2, 3}},
        {"[1, [2, {\"a\": \"],}\"}], 3, \"" + tail + "\"]", {1, 3}},
        {"[1, 2, 3", {1, 2}},
        {"[1, 2, \"x\\\"]\", 4", {1, 2}},
        {"[1, 2 3]", {1}},
        {" \n[ 7 ,8,", {7, 8}},
        {"{\"a\": [1]}", {}},
    };
    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        StoreIndexFile index(path);
        // Shows only the start of the bytes, since some cases are longer than the bound.
        EXPECT_EQ(index.load<int>(decodeNumber), c.read) << c.bytes.left(40).toStdString();
        EXPECT_TRUE(index.mustKeepAside());
        EXPECT_FALSE(index.wasReadWhole());
    }
    // The counterpart: the closing bracket is there, so 2 counts as well.
    writeBytes(path, "[1, 2]");
    StoreIndexFile whole(path);
    EXPECT_EQ(whole.load<int>(decodeNumber), (std::vector<int>{1, 2}));
    EXPECT_TRUE(whole.wasReadWhole());
}

} // namespace
