/*
 * Pins down the stored form of a history entry, byte for byte when written and by rule when read.
 * Two sample entries, one bare and one with its optional members filled in, go through toJson and
 * back through decodeHistoryEntry, and hand-made objects then probe what the decoder accepts and
 * refuses. Decoders answer with a variant of the value or a StoreDecodingError, so a test asks
 * which one it holds before it unpacks it. The last test covers the date functions that the
 * entries' dates rest on.
 */
#include "PrintHistory/HistoryEntryJson.h"
#include "PrintHistory/StoreDates.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace quillop;

namespace {

using Outcome = HistoryEntry::Outcome;

// Only for text known to be valid: the optional is dereferenced without a check.
Date at(std::string_view iso) {
    return *dateFromIsoText(iso);
}

// Sender, printer and times are left unset, so this is also the smallest object that decodes; the
// cases further down start from it and change one member at a time.
HistoryEntry bareEntry() {
    HistoryEntry entry;
    entry.id = QUuid("{0f8fad5b-d9cb-469f-a165-70867728950e}");
    entry.date = at("2025-01-31T09:15:00Z");
    entry.title = "Shopping list";
    entry.source = PrintSource::api;
    entry.rows = 800;
    entry.bytes = 1234;
    entry.outcome = Outcome::simulated();
    return entry;
}

// Fills in the three optional members and takes the failed outcome, the one that carries a text.
HistoryEntry fullEntry() {
    HistoryEntry entry = bareEntry();
    entry.sender = "Ana";
    entry.printer = HistoryEntry::Printer{"6F9619FF-8B86-D011-B42D-00C04FC964FF", "Desk"};
    entry.times = 2;
    entry.outcome = Outcome::failed("The printer is out of paper, or its lid is open.");
    entry.source = PrintSource::airPrint;
    return entry;
}

// The entry is wrapped in an array because QJsonDocument holds an array or an object at its top.
// Indented output is part of what the tests below compare, spaces and line ends included.
QByteArray written(const HistoryEntry& entry) {
    return QJsonDocument(QJsonArray{toJson(entry)}).toJson(QJsonDocument::Indented);
}

QJsonObject parsedObject(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

TEST(HistoryEntryJson, WritesEveryMemberInKeyOrderAndTheDateInWholeSecondsUTC) {
    // The id is written in upper case without braces, although the entry was given it in lower
    // case with them. The outcome is an object with one key, its kind, and the failure's text sits
    // under "_0" inside it.
    const QByteArray expected = R"([
    {
        "bytes": 1234,
        "date": "2025-01-31T09:15:00Z",
        "id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
        "outcome": {
            "failed": {
                "_0": "The printer is out of paper, or its lid is open."
            }
        },
        "printer": {
            "id": "6F9619FF-8B86-D011-B42D-00C04FC964FF",
            "name": "Desk"
        },
        "rows": 800,
        "sender": "Ana",
        "source": "airPrint",
        "times": 2,
        "title": "Shopping list"
    }
]
)";
    EXPECT_EQ(written(fullEntry()), expected);
}

TEST(HistoryEntryJson, LeavesOutAbsentMembers) {
    // An unset member has no key at all, rather than a null. An outcome without a text still has
    // an object as its value, which Qt writes as two braces on separate lines.
    const QByteArray expected = R"([
    {
        "bytes": 1234,
        "date": "2025-01-31T09:15:00Z",
        "id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
        "outcome": {
            "simulated": {
            }
        },
        "rows": 800,
        "source": "api",
        "title": "Shopping list"
    }
]
)";
    EXPECT_EQ(written(bareEntry()), expected);
}

TEST(HistoryEntryJson, ReadsBackEqual) {
    for (const HistoryEntry& entry : {bareEntry(), fullEntry()}) {
        const auto decoded = decodeHistoryEntry(QJsonDocument::fromJson(written(entry)).array().at(0));
        ASSERT_TRUE(std::holds_alternative<HistoryEntry>(decoded));
        EXPECT_EQ(std::get<HistoryEntry>(decoded), entry);
    }
    // The two entries cover only the simulated and failed outcomes, so all four kinds are also
    // taken through the coding by themselves.
    for (const Outcome& outcome : {Outcome::printed(), Outcome::simulated(), Outcome::sent(), Outcome::failed("x")}) {
        const auto decoded = decodeHistoryOutcome(toJson(outcome));
        ASSERT_TRUE(std::holds_alternative<Outcome>(decoded));
        EXPECT_EQ(std::get<Outcome>(decoded), outcome);
    }
}

TEST(HistoryEntryJson, DerivedValues) {
    HistoryEntry entry = bareEntry();
    // 800 rows make 100 mm, eight rows to the millimetre.
    EXPECT_DOUBLE_EQ(entry.millimeters(), 100.0);
    // An entry without times counts as one print, the same as one that says 1.
    EXPECT_EQ(entry.printCount(), 1);
    entry.times = 1;
    EXPECT_EQ(entry.printCount(), 1);
    entry.times = 3;
    EXPECT_EQ(entry.printCount(), 3);
}

TEST(HistoryEntryJson, OutcomeObjects) {
    struct Case {
        const char* json;
        std::optional<Outcome> expected;
    };
    // Exactly one known kind must be there. Unknown keys do not count, beside the kind or inside
    // it, so {"simulated": {}, "unknown": 5} still decodes. The kind's value must be an object, so
    // an empty array or null is refused, and "failed" also needs a text under "_0".
    const Case cases[] = {
        {R"({"printed": {}})", Outcome::printed()},
        {R"({"sent": {"extra": 1}})", Outcome::sent()},
        {R"({"simulated": {}, "unknown": 5})", Outcome::simulated()},
        {R"({"failed": {"_0": "Paper jam", "_1": 2}})", Outcome::failed("Paper jam")},
        {R"({})", std::nullopt},
        {R"({"printed": {}, "failed": {"_0": "x"}})", std::nullopt},
        {R"({"failed": {}})", std::nullopt},
        {R"({"failed": {"_0": 3}})", std::nullopt},
        {R"({"printed": []})", std::nullopt},
        {R"({"printed": null})", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto decoded = decodeHistoryOutcome(parsedObject(c.json));
        if (c.expected) {
            ASSERT_TRUE(std::holds_alternative<Outcome>(decoded)) << c.json;
            EXPECT_EQ(std::get<Outcome>(decoded), *c.expected) << c.json;
        } else {
            EXPECT_TRUE(std::holds_alternative<StoreDecodingError>(decoded)) << c.json;
        }
    }
    // No kind and two kinds are the same error, down to its wording.
    for (const char* json : {R"({})", R"({"printed": {}, "failed": {"_0": "x"}})"}) {
        const auto error = std::get<StoreDecodingError>(decodeHistoryOutcome(parsedObject(json)));
        EXPECT_EQ(error.kind, StoreDecodingError::Kind::typeMismatch) << json;
        EXPECT_EQ(error.description, "Invalid number of keys found, expected one.") << json;
    }
}

TEST(HistoryEntryJson, EntryObjects) {
    // Each case changes one member of a valid entry object.
    struct Case {
        const char* name;
        const char* key;
        // An undefined value stands for removing the member, which is a different case from
        // setting it to null.
        QJsonValue value;
        bool decodes;
    };
    // Null is as good as absent for the optional members, but not for the title. Reading is more
    // lenient than writing in a few places: the id may be in lower case and the date may have an
    // offset. It stays strict about types and forms, so rows given as the text "800", an id in
    // braces, a date with fractional seconds and the source "AirPrint" in place of "airPrint" all
    // fail.
    const Case cases[] = {
        {"unknown member", "colour", "red", true},
        {"null sender", "sender", QJsonValue::Null, true},
        {"null printer", "printer", QJsonValue::Null, true},
        {"null times", "times", QJsonValue::Null, true},
        {"lower-case id", "id", "0f8fad5b-d9cb-469f-a165-70867728950e", true},
        {"date with an offset", "date", "2025-01-31T10:15:00+01:00", true},
        {"printer with extra member", "printer", QJsonObject{{"id", "A"}, {"name", "B"}, {"x", 1}}, true},
        {"missing title", "title", QJsonValue::Undefined, false},
        {"null title", "title", QJsonValue::Null, false},
        {"rows as text", "rows", "800", false},
        {"fractional bytes", "bytes", 12.5, false},
        {"id in braces", "id", "{0f8fad5b-d9cb-469f-a165-70867728950e}", false},
        {"id that is no UUID", "id", "not-a-uuid", false},
        {"date with fractional seconds", "date", "2025-01-31T09:15:00.5Z", false},
        {"date without zone", "date", "2025-01-31T09:15:00", false},
        {"date out of the clock's range", "date", "9999-01-01T00:00:00Z", false},
        {"unknown source", "source", "AirPrint", false},
        {"printer without name", "printer", QJsonObject{{"id", "A"}}, false},
        {"sender as number", "sender", 7, false},
        {"missing outcome", "outcome", QJsonValue::Undefined, false},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so one change does not carry over into the next.
        QJsonObject object = toJson(bareEntry());
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object[c.key] = c.value;
        const auto decoded = decodeHistoryEntry(object);
        EXPECT_EQ(std::holds_alternative<HistoryEntry>(decoded), c.decodes) << c.name;
    }
    QJsonObject offset = toJson(bareEntry());
    offset["date"] = "2025-01-31T10:15:00+01:00";
    // 10:15 at an offset of +01:00 is 09:15 UTC: the offset is worked into the date, not dropped.
    EXPECT_EQ(std::get<HistoryEntry>(decodeHistoryEntry(offset)).date, bareEntry().date);
}

TEST(StoreDates, WholeSecondsAndForms) {
    // At 999 ms past the second, rounding to the nearest would give 09:15:01; whole seconds are
    // cut down to 09:15:00.
    const Date date = at("2025-01-31T09:15:00Z") + std::chrono::milliseconds(999);
    EXPECT_EQ(isoDateText(wholeSeconds(date)), "2025-01-31T09:15:00Z");
    EXPECT_EQ(wholeSeconds(date), at("2025-01-31T09:15:00Z"));
    // Before 1970 the rounding still goes down, not towards zero.
    const Date early = at("1969-12-31T23:59:59Z") + std::chrono::milliseconds(500);
    // Half a second before 1970 becomes -1 s, shown as 23:59:59. Cutting towards zero would give 0
    // and move the date into the next year.
    EXPECT_EQ(isoDateText(wholeSeconds(early)), "1969-12-31T23:59:59Z");
    EXPECT_EQ(isoDateText(Date{}), "1970-01-01T00:00:00Z");
    // A day that does not exist, a blank in place of the T, hour 24, an empty text and a lone year
    // are all refused rather than corrected or filled in.
    for (const char* bad : {"2025-02-30T00:00:00Z", "2025-01-31 09:15:00Z", "2025-01-31T24:00:00Z", "", "2025"})
        EXPECT_FALSE(dateFromIsoText(bad)) << bad;
}

} // namespace
