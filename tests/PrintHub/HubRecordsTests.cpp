/*
 * Checks the hub's records in both directions: JSON answers decoded into structs, and structs
 * written out as request bodies. Decoding returns a variant holding either the record or a
 * HubDecodingError, and std::get on the wrong one throws, which fails the test. Small helpers
 * carry data between bytes, text and JSON objects, and build the instants that dates are compared
 * with. A recurring theme is the difference between a member that is absent, null, empty or of the
 * wrong type. Enumerations and the users' error texts come last.
 */
#include "PrintHub/HubDate.h"
#include "PrintHub/HubError.h"
#include "PrintHub/HubJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillop;
using namespace std::chrono;

namespace {

HubBytes bytes(std::string_view text) {
    return HubBytes(text.begin(), text.end());
}

// Comparing parsed objects makes a check independent of member order. A body that isn't a JSON
// object gives an empty one, so such a check fails instead of crashing.
QJsonObject json(const HubBytes& body) {
    return QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(body.data()), qsizetype(body.size())))
        .object();
}

// For checks on the exact bytes, where member order and spacing count too.
std::string text(const HubBytes& body) {
    return std::string(body.begin(), body.end());
}

// Builds an instant in UTC. The sum is in milliseconds, hence the cast to Date's own precision.
// The day isn't checked: February 29 of 2025 would roll over to March 1, so pass dates that exist.
Date at(int y, unsigned mo, unsigned d, int h, int mi, int s, milliseconds ms = {}) {
    return time_point_cast<Date::duration>(sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) +
                                           std::chrono::seconds(s) + ms);
}

struct DateCase {
    const char* text;
    std::optional<Date> date;
};

// The offset is taken away to reach UTC: 11:30 at +02:00 is 09:30, and 09:30 at -0100 is 10:30. A
// fraction of .5 means 500 ms. A zone is required, nothing may follow it, and the calendar is
// checked, so February 29 is read for 2024 but refused for 2025.
TEST(HubDate, ReadsIsoDatesWithAndWithoutFractions) {
    const DateCase cases[] = {
        {"2025-05-01T09:30:00.250Z", at(2025, 5, 1, 9, 30, 0, 250ms)},
        {"2025-05-01T09:30:00Z", at(2025, 5, 1, 9, 30, 0)},
        {"2025-05-01T11:30:00+02:00", at(2025, 5, 1, 9, 30, 0)},
        {"2025-05-01T09:30:00.5-0100", at(2025, 5, 1, 10, 30, 0, 500ms)},
        {"2024-02-29T00:00:00Z", at(2024, 2, 29, 0, 0, 0)},
        {"2025-02-29T00:00:00Z", std::nullopt},
        {"2025-05-01T09:30:00", std::nullopt},
        {"2025-05-01 09:30:00Z", std::nullopt},
        {"2025-05-01T24:00:00Z", std::nullopt},
        {"2025-05-01T09:30:00.Z", std::nullopt},
        {"2025-05-01T09:30:00Zjunk", std::nullopt},
        {"2025-05-01", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(readHubDate(c.text), c.date) << c.text;
}

// A print with its optional members filled in, plus "extra" and "unknown", which decoding must
// skip. One date has a fraction and the other hasn't, so both forms are read.
const char* printJSON = R"({"id":"p1","from":{"name":"Ann","handle":"ann","guest":true,"extra":1},
  "printer":{"id":"U1","name":"Desk"},"via":"Slack","title":"List","rows":80,
  "sentAt":"2025-05-01T09:30:00.250Z","expiresAt":"2025-05-02T09:30:00Z","reason":"guest","unknown":[1]})";

TEST(HubCheckDecoding, ReadsEveryMember) {
    std::string body = std::string(R"({"ready":[)") + printJSON + R"(],"waiting":[],
      "mqtt":{"url":"mqtts://b.example:8883","username":"u","password":"p","topic":"t"},
      "otherPrinters":[{"name":"Lab","on":"Board 1","board":true}]})";
    auto result = decodeHubCheck(bytes(body));
    // The message is evaluated only when the assertion fails, so this std::get doesn't throw on a
    // good answer.
    ASSERT_TRUE(std::holds_alternative<HubCheck>(result)) << std::get<HubDecodingError>(result).description;
    const HubCheck& check = std::get<HubCheck>(result);
    ASSERT_EQ(check.ready.size(), 1u);
    const HubPrint& print = check.ready[0];
    EXPECT_EQ(print.id, "p1");
    EXPECT_EQ(print.from.name, "Ann");
    EXPECT_TRUE(print.from.isGuest());
    EXPECT_EQ(print.printer, (HubPrint::Printer{"U1", "Desk"}));
    // The line joins the sender's name and the via member; without via it stops after the name, as
    // the bare print further down shows.
    EXPECT_EQ(print.fromLine(), "From Ann via Slack");
    EXPECT_EQ(print.rows, 80);
    EXPECT_EQ(print.sentAt, at(2025, 5, 1, 9, 30, 0, 250ms));
    EXPECT_EQ(print.expiresAt, at(2025, 5, 2, 9, 30, 0));
    EXPECT_EQ(check.mqtt, (HubLinked::MQTT{"mqtts://b.example:8883", "u", "p", "t"}));
    EXPECT_EQ(check.otherPrinters, (std::vector<HubOtherPrinter>{{"Lab", "Board 1", true}}));
    // The JSON above has no such member, so the field must stay empty after decoding.
    EXPECT_FALSE(check.movedTo);
}

// For mqtt, null and absent mean the same. For otherPrinters an empty list is kept apart from no
// list, so a caller can tell "none" from "not said".
TEST(HubCheckDecoding, EmptyListsAndAbsentMembers) {
    auto empty = std::get<HubCheck>(decodeHubCheck(bytes(R"({"ready":[],"waiting":[]})")));
    EXPECT_TRUE(empty.ready.empty() && empty.waiting.empty());
    EXPECT_FALSE(empty.mqtt);
    EXPECT_FALSE(empty.otherPrinters);

    auto nulls =
        std::get<HubCheck>(decodeHubCheck(bytes(R"({"ready":[],"waiting":[],"mqtt":null,"otherPrinters":[]})")));
    EXPECT_FALSE(nulls.mqtt);
    ASSERT_TRUE(nulls.otherPrinters);
    EXPECT_TRUE(nulls.otherPrinters->empty());

    auto bare = std::get<HubCheck>(decodeHubCheck(bytes(
        R"({"ready":[{"id":"p","from":{"name":"B","handle":"b","guest":false},"rows":1,
            "sentAt":"2025-05-01T09:30:00Z","expiresAt":"2025-05-01T09:30:00Z","printer":null}],"waiting":[]})")));
    const HubPrint& p = bare.ready[0];
    // The printer is written as null and the other three are left out; all four must read as
    // absent.
    EXPECT_FALSE(p.printer || p.via || p.title || p.reason);
    EXPECT_FALSE(p.from.isGuest());
    EXPECT_EQ(p.fromLine(), "From B");
}

// A description of nullopt accepts any error text; what names the case when it fails.
struct FailureCase {
    const char* what;
    std::string body;
    std::optional<std::string> description;
};

// One bad print fails the whole answer instead of being dropped from the list. Numbers are not
// rounded or converted: 1.5 rows, "1" as text and a date given as a number are all refused.
// Optional members are held to their type once present, as with guest as "yes" or mqtt without its
// topic.
TEST(HubCheckDecoding, MissingOrMistypedRequiredMembersFailTheWholeAnswer) {
    // Puts the edit into the single print of an otherwise complete answer, so the edit is what
    // makes it fail.
    auto print = [](std::string edit) {
        return std::string(R"({"ready":[{"id":"p","from":{"name":"B","handle":"b"},)") + edit + R"(}],"waiting":[]})";
    };
    const FailureCase cases[] = {
        {"no waiting", R"({"ready":[]})", std::nullopt},
        {"no rows", print(R"("sentAt":"2025-05-01T09:30:00Z","expiresAt":"2025-05-01T09:30:00Z")"), std::nullopt},
        {"no sentAt", print(R"("rows":1,"expiresAt":"2025-05-01T09:30:00Z")"), std::nullopt},
        {"no expiresAt", print(R"("rows":1,"sentAt":"2025-05-01T09:30:00Z")"), std::nullopt},
        {"rows as text", print(R"("rows":"1","sentAt":"2025-05-01T09:30:00Z","expiresAt":"2025-05-01T09:30:00Z")"),
         std::nullopt},
        {"rows not whole", print(R"("rows":1.5,"sentAt":"2025-05-01T09:30:00Z","expiresAt":"2025-05-01T09:30:00Z")"),
         std::nullopt},
        {"date as number", print(R"("rows":1,"sentAt":1746091800,"expiresAt":"2025-05-01T09:30:00Z")"), std::nullopt},
        {"date not ISO", print(R"("rows":1,"sentAt":"May 1st","expiresAt":"2025-05-01T09:30:00Z")"),
         "Not an ISO 8601 date: May 1st"},
        {"guest as text", R"({"ready":[{"id":"p","from":{"name":"B","handle":"b","guest":"yes"},"rows":1,
            "sentAt":"2025-05-01T09:30:00Z","expiresAt":"2025-05-01T09:30:00Z"}],"waiting":[]})",
         std::nullopt},
        {"mqtt without topic", R"({"ready":[],"waiting":[],"mqtt":{"url":"u","username":"u","password":"p"}})",
         std::nullopt},
        {"not JSON", "<html>", std::nullopt},
        {"array", "[]", std::nullopt},
    };
    for (const auto& c : cases) {
        auto result = decodeHubCheck(bytes(c.body));
        ASSERT_TRUE(std::holds_alternative<HubDecodingError>(result)) << c.what;
        if (c.description) {
            EXPECT_EQ(std::get<HubDecodingError>(result).description, *c.description);
        }
    }
}

TEST(HubLinkedDecoding, ReadsTheLinkAnswerAndWritesThePersonBack) {
    auto result = decodeHubLinked(
        bytes(R"({"token":"tok","person":{"name":"Ann","handle":"ann"},"hub":"https://hub.example","mqtt":null})"));
    ASSERT_TRUE(std::holds_alternative<HubLinked>(result));
    const HubLinked& linked = std::get<HubLinked>(result);
    // The first two members of the person are not in the JSON and must come out as nullopt, not as
    // empty strings.
    EXPECT_EQ(linked.person, (HubLinked::Person{std::nullopt, std::nullopt, "Ann", "ann"}));
    EXPECT_FALSE(linked.mqtt);

    QJsonObject written = hubJson(linked.person);
    // keys() returns names in sorted order, so handle comes before name. The two absent members
    // must not be written at all.
    EXPECT_EQ(written.keys(), (QStringList{"handle", "name"}));
    EXPECT_EQ(readHubPerson(written), linked.person);

    // With all four members set, a member that is written under one name and read under another
    // would show up here.
    HubLinked::Person full{"id1", "S1", "Bo", "bo"};
    EXPECT_EQ(readHubPerson(hubJson(full)), full);
    HubLinked::MQTT mqtt{"mqtts://b:1", "u", "p", "t"};
    EXPECT_EQ(readHubMQTT(hubJson(mqtt)), mqtt);

    // This answer has no person, which is enough to refuse it.
    EXPECT_TRUE(std::holds_alternative<HubDecodingError>(decodeHubLinked(bytes(R"({"token":"t","hub":"h"})"))));
}

TEST(HubDecideAnswer, ReadsTheReadyCount) {
    EXPECT_EQ(std::get<std::int64_t>(decodeHubDecideAnswer(bytes(R"({"ready":3})"))), 3);
    // A count given as text is an error, not converted to 3.
    EXPECT_TRUE(std::holds_alternative<HubDecodingError>(decodeHubDecideAnswer(bytes(R"({"ready":"3"})"))));
}

TEST(HubBodies, LeaveOutAbsentMembersAndNeverWriteNull) {
    // These two compare the raw text, because the point is the difference between no printers
    // member and an empty list.
    EXPECT_EQ(text(hubCheckBody("1.0", std::nullopt)), R"({"appVersion":"1.0"})");
    EXPECT_EQ(text(hubCheckBody("1.0", std::vector<HubListedPrinter>{})), R"({"appVersion":"1.0","printers":[]})");

    // The same reading goes to both Desk and Screen, so any difference in their status below comes
    // from the virtual flag alone.
    HubReading reading{false, true, 61, false, 12};
    std::vector<HubListedPrinter> printers{
        HubListedPrinter("B1", "Desk", true, false, reading),
        HubListedPrinter("V1", "Screen", false, true, reading),
        HubListedPrinter("B2", "Spare", false, false, std::nullopt),
    };
    QJsonObject body = json(hubCheckBody("2.1", printers));
    const auto list = body.value("printers").toArray();
    ASSERT_EQ(list.size(), 3);
    QJsonObject desk = list[0].toObject();
    EXPECT_EQ(desk.value("default"), true);
    // A false virtual is left out, while a false default is still written, as the keys of Spare
    // show.
    EXPECT_FALSE(desk.contains("virtual"));
    EXPECT_EQ(
        desk.value("status").toObject(),
        (QJsonObject{
            {"paper", false}, {"lowBattery", true}, {"temperature", 61}, {"overheated", false}, {"secondsAgo", 12}}));
    QJsonObject screen = list[1].toObject();
    EXPECT_EQ(screen.value("virtual"), true);
    // Screen was given a reading, but a virtual printer's status is not sent.
    EXPECT_FALSE(screen.contains("status"));
    EXPECT_EQ(list[2].toObject().keys(), (QStringList{"default", "id", "name"}));

    EXPECT_EQ(json(hubResultBody(HubOutcome::printed, std::nullopt)), (QJsonObject{{"outcome", "printed"}}));
    // The error member appears because a text was given; the outcome above without one has a
    // single member.
    EXPECT_EQ(json(hubResultBody(HubOutcome::stopped, "gone")),
              (QJsonObject{{"outcome", "stopped"}, {"error", "gone"}}));
    EXPECT_EQ(text(hubDecideBody(HubDecision::always)), R"({"decision":"always"})");
    EXPECT_EQ(json(hubLinkBody("C", "Mac", "1.0", std::nullopt)),
              (QJsonObject{{"code", "C"}, {"name", "Mac"}, {"appVersion", "1.0"}}));
    EXPECT_EQ(json(hubLinkBody("C", "Mac", "1.0", "I")).value("installId"), "I");
}

TEST(HubEnumerations, RawValuesRoundTrip) {
    for (HubDecision d : allHubDecisions) EXPECT_EQ(hubDecisionFromRaw(rawValue(d)), d);
    // The outcomes are listed by hand, so a new one must be added here to be covered; the
    // decisions come from allHubDecisions.
    for (auto o : {HubOutcome::printed, HubOutcome::simulated, HubOutcome::failed, HubOutcome::stopped})
        EXPECT_EQ(hubOutcomeFromRaw(rawValue(o)), o);
    // Raw values match by exact case, and an unknown text gives nullopt instead of some default.
    EXPECT_FALSE(hubDecisionFromRaw("Print"));
    EXPECT_FALSE(hubOutcomeFromRaw("done"));
    EXPECT_EQ(rawValue(HubOutcome::simulated), "simulated");
}

TEST(HubError, MessagesAreTheUsersTexts) {
    // A refusal shows the hub's own text without the status code. The code still takes part in
    // equality, as the last two checks show with 500 and 501.
    EXPECT_EQ(HubError::refused(500, "Boom").message(), "Boom");
    EXPECT_EQ(HubError::unreachable("not an HTTP answer").message(), "Couldn't reach the hub: not an HTTP answer");
    EXPECT_EQ(HubError::unlinked().message(), "This Mac isn't linked to the hub any more.");
    EXPECT_EQ(HubError::gone().message(), "That print is gone.");
    EXPECT_EQ(HubError::linkExpired().message(),
              "That link has been used or has expired. Type /print link in Slack for a new one.");
    EXPECT_EQ(HubError::refused(500, "a"), HubError::refused(500, "a"));
    EXPECT_FALSE(HubError::refused(500, "a") == HubError::refused(501, "a"));
}

} // namespace
