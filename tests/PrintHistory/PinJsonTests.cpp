/*
 * Fixes the JSON form of a pin: the exact text written, a pin that reads back equal, and which
 * departures from the form are accepted or refused. The decoding cases each change one member of
 * the same valid object, so a refusal can come only from that member.
 */
#include "PrintHistory/PinJson.h"
#include "PrintHistory/StoreDates.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace quillop;

namespace {

Pin samplePin() {
    return Pin{QUuid("{0f8fad5b-d9cb-469f-a165-70867728950e}"),
               "Note",
               std::nullopt,
               *dateFromIsoText("2025-01-31T09:15:00Z"),
               240,
               {120.5, 800},
               0};
}

TEST(PinJson, WrittenForm) {
    // QJsonObject keeps its keys sorted, hence the order here. The sample has no sender, and that
    // leaves the member out instead of writing a null.
    const QByteArray expected = R"([
    {
        "anchor": [
            120.5,
            800
        ],
        "date": "2025-01-31T09:15:00Z",
        "id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
        "rows": 240,
        "title": "Note",
        "turns": 0
    }
]
)";
    EXPECT_EQ(QJsonDocument(QJsonArray{toJson(samplePin())}).toJson(QJsonDocument::Indented), expected);
    EXPECT_EQ(samplePin().pngName(), "0F8FAD5B-D9CB-469F-A165-70867728950E.png");
}

TEST(PinJson, ReadsBack) {
    Pin pin = samplePin();
    pin.sender = "Ana";
    pin.turns = 3;
    const auto decoded = decodePin(toJson(pin));
    ASSERT_TRUE(std::holds_alternative<Pin>(decoded));
    EXPECT_EQ(std::get<Pin>(decoded), pin);
}

TEST(PinJson, PinObjects) {
    struct Case {
        const char* name;
        const char* key;
        QJsonValue value;
        // The turns expected after decoding; nullopt means the object must be refused.
        std::optional<std::int64_t> turns;
    };
    const Case cases[] = {
        {"no turns", "turns", QJsonValue::Undefined, 0},
        {"null turns", "turns", QJsonValue::Null, 0},
        {"longer anchor array", "anchor", QJsonArray{1, 2, 3}, 0},
        {"unknown member", "size", 3, 0},
        {"short anchor", "anchor", QJsonArray{1}, std::nullopt},
        {"anchor of texts", "anchor", QJsonArray{"1", "2"}, std::nullopt},
        {"anchor as object", "anchor", QJsonObject{{"x", 1}, {"y", 2}}, std::nullopt},
        {"missing rows", "rows", QJsonValue::Undefined, std::nullopt},
        {"bad id", "id", "x", std::nullopt},
    };
    for (const Case& c : cases) {
        QJsonObject object = toJson(samplePin());
        // Undefined marks a member to leave out, while a null is stored as a value, so absent and
        // null turns are tested apart.
        if (c.value.isUndefined())
            object.remove(c.key);
        else
            object[c.key] = c.value;
        const auto decoded = decodePin(object);
        // Asserted, not just expected, since std::get below would throw if the decoding had been
        // refused.
        ASSERT_EQ(std::holds_alternative<Pin>(decoded), c.turns.has_value()) << c.name;
        if (c.turns) {
            EXPECT_EQ(std::get<Pin>(decoded).turns, *c.turns) << c.name;
        }
    }
}

} // namespace
