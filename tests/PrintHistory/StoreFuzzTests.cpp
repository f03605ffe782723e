// Bounded, seeded fuzzing of the stores' index files: mutated "history.json" and "pins.json" texts must load
// without harm, and every record that does load must write back to a form that reads as the same record.
#include "PrintHistory/HistoryEntryJson.h"
#include "PrintHistory/PinJson.h"
#include "PrintHistory/StoreDates.h"
#include "PrintHistory/StoreIndexFile.h"
#include "StoreTesting.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillop;
using namespace quillop::test;

namespace {

// Gives an index text of two records, one with sender, printer and times set and one without them
// and with another outcome, so that the edits reach both shapes of a record.
QByteArray sampleHistory() {
    HistoryEntry full{QUuid::createUuid(),
                      *dateFromIsoText("2025-01-31T09:15:00Z"),
                      "Shopping list",
                      PrintSource::hub,
                      "Ana",
                      800,
                      1234,
                      HistoryEntry::Outcome::failed("The printer is out of paper, or its lid is open."),
                      HistoryEntry::Printer{"6F9619FF-8B86-D011-B42D-00C04FC964FF", "Desk"},
                      3};
    HistoryEntry bare = full;
    bare.sender.reset();
    bare.printer.reset();
    bare.times.reset();
    bare.outcome = HistoryEntry::Outcome::printed();
    return QJsonDocument(QJsonArray{toJson(full), toJson(bare)}).toJson();
}

QByteArray samplePins() {
    // Values at the edges: a leap day in its last second, a fraction and a negative number. The
    // default-made Pin beside it adds the other extreme.
    const Pin pin{QUuid::createUuid(), "Note", "Ana", *dateFromIsoText("2024-02-29T23:59:59Z"), 240, {120.5, -8}, 3};
    return QJsonDocument(QJsonArray{toJson(pin), toJson(Pin{})}).toJson();
}

// Flips, drops, inserts or duplicates a few bytes.
QByteArray mutated(QByteArray bytes, std::mt19937& rng) {
    static const char interesting[] = "{}[]\",:0-9eE.nulltruefalseZT+ \\";
    // One to four edits. A removal can empty the text, and the loop must end then, since the
    // modulo by its size would divide by zero.
    for (int edits = 1 + int(rng() % 4); edits > 0 && !bytes.isEmpty(); --edits) {
        const qsizetype at = qsizetype(rng() % std::size_t(bytes.size()));
        switch (rng() % 4) {
        case 0:
            bytes[at] = char(bytes[at] ^ char(1u << (rng() % 8)));
            break;
        case 1:
            // Asks for one to eight bytes; QByteArray cuts a removal that would run past the end.
            bytes.remove(at, 1 + qsizetype(rng() % 8));
            break;
        case 2:
            // The - 1 keeps the closing NUL of the literal out of the draw.
            bytes.insert(at, interesting[rng() % (sizeof interesting - 1)]);
            break;
        default:
            // Up to 15 bytes are copied by mid() and repeated in front of themselves. A length of
            // 0 changes nothing.
            bytes.insert(at, bytes.mid(at, qsizetype(rng() % 16)));
            break;
        }
    }
    return bytes;
}

template <typename T> void fuzz(const QByteArray& sample, Decoded<T> (*decode)(const QJsonValue&), unsigned seed) {
    std::mt19937 rng(seed);
    QTemporaryDir dir;
    const QString path = dir.filePath("index.json");
    for (int round = 0; round < 500; ++round) {
        // Each round edits the untouched sample, so damage does not pile up, while rng runs on and
        // draws other edits.
        writeBytes(path, mutated(sample, rng));
        StoreIndexFile index(path);
        for (const T& record : index.template load<T>(decode)) {
            const Decoded<T> again = decode(toJson(record));
            // Has to end the function on a decoding error, because std::get below would throw on
            // it.
            ASSERT_TRUE(std::holds_alternative<T>(again)) << "round " << round;
            EXPECT_EQ(std::get<T>(again), record) << "round " << round;
        }
    }
}

TEST(StoreFuzz, HistoryIndex) {
    fuzz<HistoryEntry>(sampleHistory(), decodeHistoryEntry, 9);
}

TEST(StoreFuzz, PinsIndex) {
    fuzz<Pin>(samplePins(), decodePin, 10);
}

} // namespace
