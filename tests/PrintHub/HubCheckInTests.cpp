/*
 * Runs whole check-ins of a HubAgent against a scripted hub and a fake printer on a virtual clock,
 * so no network, printer or real waiting is involved. A test puts the hub's JSON into the
 * fixture's answer, adjusts claims or printer states, and calls run(), which lets the agent ask,
 * claim, print and report before it returns the newest CheckIn. Afterwards the test compares that
 * result with what the fakes recorded: events, requests, jobs and reports. One fixture keeps one
 * agent, so a second run() shows what is remembered between check-ins. The last test needs no
 * agent and covers HubReading alone.
 */
#include "PrintHub/HubAgent.h"
#include "PrintHub/support/HubFakes.h"
#include "PrintRendering/PrintFailure.h"
#include "PrintRendering/RowImage.h"
#include "support/TaskTesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

// The arguments are pasted in without escaping, so they must hold no quotes or backslashes. A
// printerId needs a printerName as well, since a null name cannot be appended to a string. Without
// a printerId the print has no printer member and goes to the default printer.
QByteArray print(const std::string& id, const char* printerId = nullptr, const char* printerName = nullptr,
                 const char* title = nullptr, const char* via = nullptr) {
    // The row count matches the eight rows of checkInPicture(). One date has fractional seconds
    // and the other has none, so each print takes both forms through the parser.
    std::string json = R"({"id":")" + id + R"(","from":{"name":"Ann","handle":"ann"},"rows":8,)" +
                       R"("sentAt":"2025-05-01T09:30:00Z","expiresAt":"2025-05-02T09:30:00.500Z")";
    if (printerId) json += std::string(R"(,"printer":{"id":")") + printerId + R"(","name":")" + printerName + R"("})";
    if (title) json += std::string(R"(,"title":")") + title + "\"";
    if (via) json += std::string(R"(,"via":")") + via + "\"";
    return QByteArray::fromStdString(json + "}");
}

// The extra text goes in unchanged before the closing brace, so it has to start with a comma.
// Empty lists join to nothing and give valid empty arrays.
QByteArray check(const QList<QByteArray>& ready, const QList<QByteArray>& waiting = {}, const char* extra = "") {
    return "{\"ready\":[" + ready.join(',') + "],\"waiting\":[" + waiting.join(',') + "]" + extra + "}";
}

// Encoded once and kept for the whole run, so the reference stays valid. Each of the eight rows is
// set for x from 0 to 99 and clear from 100 on, which gives the job test real rows to compare
// after decoding.
const HubBytes& checkInPicture() {
    static const HubBytes png = [] {
        std::vector<Scanline> rows(8, Scanline([](int x) { return x < 100; }));
        return *RowImage::png(rows);
    }();
    return png;
}

// Runs one check-in against a scripted hub: `claims` answers the claims by print identifier (a picture
// when missing), every report succeeds.
struct CheckInFixture {
    // Declared first because the recorder, the hub and the printer are built with it. Members are
    // destroyed in reverse order, so it also outlives them.
    VirtualClock clock;
    Recorder recorder{clock};
    std::shared_ptr<ScriptedTransport> hub = std::make_shared<ScriptedTransport>(clock);
    std::shared_ptr<FakeHubPrinter> printer = std::make_shared<FakeHubPrinter>(clock);
    // Null until the first run(), which leaves a test free to set up the fakes before the agent
    // sees them.
    std::shared_ptr<HubAgent> agent;
    // Read when a check request arrives, so a new value counts from the next run() on.
    QByteArray answer;
    std::map<std::string, HubResponse> claims;
    // (print identifier, outcome, error) of every report.
    std::vector<std::tuple<std::string, std::string, std::string>> reports;

    CheckInFixture() {
        hub->handler = [this](const HubRequest& r) {
            // The qualified name is needed here because the member of the same name hides the
            // helper function.
            if (r.url.ends_with("/api/device/check")) return test::answer(200, answer);
            // Cuts the fixed front off the address: what is left for print a is "a/claim" or
            // "a/result", and the identifier ends at the first slash.
            const std::string path = r.url.substr(std::string("https://hub.example/api/device/prints/").size());
            const std::string id = path.substr(0, path.find('/'));
            if (r.url.ends_with("/claim")) {
                auto it = claims.find(id);
                return it != claims.end() ? it->second : HubResponse{200, checkInPicture(), std::nullopt};
            }
            if (r.url.ends_with("/result")) {
                // A report must carry a body, as it is dereferenced unchecked. An outcome sent
                // without an error is recorded with an empty string, as in ("b", "printed", "").
                QJsonObject body = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(r.body->data()),
                                                                      qsizetype(r.body->size())))
                                       .object();
                reports.emplace_back(id, body.value("outcome").toString().toStdString(),
                                     body.value("error").toString().toStdString());
                return test::answer(204);
            }
            return test::answer(404);
        };
    }
    // The agent has to be stopped while the clock and the handler it may still call exist. It is
    // null when a test never ran a check-in. The final settle lets remaining work finish before
    // the members go away.
    ~CheckInFixture() {
        if (agent) runVirtual(clock, agent->stop());
        agent.reset();
        settle(clock);
    }
    // The first check-in's result.
    CheckIn run() {
        // The count taken here shows below that exactly one check-in ended within five virtual
        // seconds, so the returned result cannot be left over from an earlier run.
        const std::size_t before = recorder.checkIns.size();
        if (!agent) {
            agent = HubAgent::make(recorder.setup(hub, printer), &clock, false);
            agent->start();
        } else {
            // Later calls reuse the agent, so its memory of earlier check-ins carries over, such
            // as which prints were already waiting.
            agent->nudge();
        }
        runFor(clock, 5s);
        EXPECT_EQ(recorder.checkIns.size(), before + 1);
        return recorder.checkIns.back();
    }
    // The slashes around the identifier keep it from matching part of a longer one.
    std::size_t claimsOf(const std::string& id) const { return hub->count("/prints/" + id + "/claim"); }
};

CheckIn done(int printed, int left, int waiting) {
    return CheckIn{CheckIn::Done{printed, left, waiting}};
}

TEST(HubCheckIn, AnEmptyAnswerIsDoneAndStillTellsOfWaitingPrints) {
    CheckInFixture f;
    f.answer = check({});
    // One listed printer is enough to see that the list travels in the request body, checked at
    // the end of the test.
    f.printer->listed = {HubListedPrinter("U1", "Desk", true, false, HubReading{})};
    EXPECT_EQ(f.run(), done(0, 0, 0));
    ASSERT_EQ(f.recorder.events.size(), 1u);
    // The event comes even with both lists empty, so a listener also learns that nothing waits any
    // more.
    EXPECT_EQ(f.recorder.events[0], (HubEvent{HubEvent::Waiting{{}, {}}}));
    const HubRequest& request = f.hub->requests[0];
    EXPECT_EQ(request.header("Authorization"), "Bearer token");
    QJsonObject body = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(request.body->data()),
                                                          qsizetype(request.body->size())))
                           .object();
    EXPECT_EQ(body.value("appVersion"), "1.0");
    EXPECT_EQ(body.value("printers").toArray().size(), 1);
}

TEST(HubCheckIn, WaitingPrintsAreNewOnlyAtTheirFirstCheckIn) {
    CheckInFixture f;
    f.answer = check({}, {print("a"), print("b")}, R"(,"otherPrinters":[])");
    EXPECT_EQ(f.run(), done(0, 0, 2));
    // The index counts all events, not only Waiting ones. The first answer also yields
    // OtherPrinters at index 1, so the Waiting events of the next two rounds are at 2 and 3;
    // std::get throws if another kind is found there.
    auto waiting = [&](std::size_t i) { return std::get<HubEvent::Waiting>(f.recorder.events.at(i).event); };
    EXPECT_EQ(waiting(0).fresh.size(), 2u);
    EXPECT_EQ(f.recorder.events.at(1), (HubEvent{HubEvent::OtherPrinters{{}}}));

    f.answer = check({}, {print("b"), print("c")});
    EXPECT_EQ(f.run(), done(0, 0, 2));
    ASSERT_EQ(waiting(2).fresh.size(), 1u);
    EXPECT_EQ(waiting(2).fresh[0].id, "c");
    EXPECT_EQ(waiting(2).all.size(), 2u);

    // Newness is judged against the previous check-in only. Print a was there in the first round
    // and absent in the second, so it is fresh again now, while c, present in both the second and
    // third, is not.
    f.answer = check({}, {print("a"), print("c")});
    f.run();
    ASSERT_EQ(waiting(3).fresh.size(), 1u);
    EXPECT_EQ(waiting(3).fresh[0].id, "a");
}

TEST(HubCheckIn, AMovedHubEndsTheCheckInBeforeAnythingElse) {
    CheckInFixture f;
    // The answer holds something for every later step: a print to claim, one to announce and a
    // push channel. None of it may be acted on once the hub turns out to have moved.
    f.answer =
        check({print("a")}, {print("w")}, R"(,"mqtt":{"url":"mqtts://b","username":"u","password":"p","topic":"t"})");
    auto handler = f.hub->handler;
    f.hub->handler = [handler](const HubRequest& r) {
        HubResponse response = handler(r);
        response.url = "https://moved.example:8443/api/device/check";
        return response;
    };
    EXPECT_EQ(f.run(), (CheckIn{CheckIn::Moved{"https://moved.example:8443"}}));
    EXPECT_TRUE(f.recorder.events.empty());
    EXPECT_TRUE(f.recorder.nudges.empty());
    EXPECT_EQ(f.claimsOf("a"), 0u);
}

TEST(HubCheckIn, PrintsWhosePrinterCannotPrintNowStayOnTheHub) {
    CheckInFixture f;
    f.printer->states["P1"] = HubPrinterState::notNow;
    f.answer = check({print("a", "P1", "Desk"), print("b", "P1", "Desk")});
    EXPECT_EQ(f.run(), done(0, 2, 0));
    // Both prints ask about P1, because a printer that is merely not ready is not remembered as
    // failed. Neither is claimed, so both count as left.
    EXPECT_EQ(f.printer->asked.size(), 2u);
    EXPECT_EQ(f.hub->count("/claim"), 0u);
}

TEST(HubCheckIn, AFailureAtThePrinterStopsItsOtherPrintsUntilTheNextCheckIn) {
    CheckInFixture f;
    f.printer->printing = [](const PrintJob&) -> PrintOutcome { throw PrintFailure(PrintFailure::Kind::noPaper); };
    // The default printer's prints share the empty key.
    f.answer = check({print("a"), print("b"), print("c", "P2", "Lab")});
    // Print a is claimed and fails, b shares its printer and is skipped without being asked about
    // or claimed, and c fails on P2. All three count as left, although a and c were also reported
    // as failed.
    EXPECT_EQ(f.run(), done(0, 3, 0));
    EXPECT_EQ(f.claimsOf("a"), 1u);
    EXPECT_EQ(f.claimsOf("b"), 0u);
    EXPECT_EQ(f.claimsOf("c"), 1u);
    EXPECT_EQ(f.printer->asked, (std::vector<std::optional<std::string>>{std::nullopt, "P2"}));
    ASSERT_EQ(f.reports.size(), 2u);
    EXPECT_EQ(f.reports[0], std::make_tuple("a", "failed", PrintFailure(PrintFailure::Kind::noPaper).message()));

    // The hub offers the same three prints again and all get printed: the block on a printer ends
    // with the check-in that set it.
    f.printer->printing = nullptr;
    EXPECT_EQ(f.run(), done(3, 0, 0));
}

TEST(HubCheckIn, AFaultOfTheJobIsReportedButDoesNotStopThePrinter) {
    CheckInFixture f;
    int calls = 0;
    f.printer->printing = [&](const PrintJob&) -> PrintOutcome {
        // A job that is too long says nothing about the printer, so b still prints on P1. The
        // failed print counts as neither printed nor left, which gives done(1, 0, 0).
        if (++calls == 1) throw PrintFailure::tooLong(9000);
        return PrintOutcome::printed;
    };
    f.answer = check({print("a", "P1", "Desk"), print("b", "P1", "Desk")});
    EXPECT_EQ(f.run(), done(1, 0, 0));
    EXPECT_EQ(std::get<1>(f.reports[0]), "failed");
    EXPECT_EQ(f.reports[1], std::make_tuple("b", "printed", ""));
}

TEST(HubCheckIn, BuildsTheJobFromThePrintAndReportsSimulatedPrints) {
    CheckInFixture f;
    f.answer = check({print("a", "P1", "Desk", "Groceries", "Slack"), print("b")});
    EXPECT_EQ(f.run(), done(2, 0, 0));
    ASSERT_EQ(f.printer->jobs.size(), 2u);
    const PrintJob& job = f.printer->jobs[0];
    EXPECT_EQ(job.title, "Groceries");
    EXPECT_EQ(job.source, PrintSource::hub);
    EXPECT_EQ(job.sender, "From Ann via Slack");
    EXPECT_EQ(job.printer, "P1");
    EXPECT_EQ(job.rows, *RowImage::rows(checkInPicture()));
    EXPECT_EQ(f.printer->jobs[1].title, "Print");
    EXPECT_EQ(f.printer->jobs[1].sender, "From Ann");
    EXPECT_FALSE(f.printer->jobs[1].printer);
    // With no printing function set the fake printer only simulates. Such prints still count as
    // printed in the result, but the hub and the event are told the difference.
    EXPECT_EQ(f.reports[0], std::make_tuple("a", "simulated", ""));
    auto printed = std::get<HubEvent::Printed>(f.recorder.events.back().event);
    EXPECT_EQ(printed.print.id, "b");
    EXPECT_TRUE(printed.simulated);
}

// A title and a sender as long as the hub cares to send come to the printer cut, so that the history they land
// in stays small.
TEST(HubCheckIn, LongTitlesAndSendersAreCut) {
    CheckInFixture f;
    const std::string title(100'000, 't');
    const std::string via(100'000, 'v');
    f.answer = check({print("a", nullptr, nullptr, title.c_str(), via.c_str())});
    EXPECT_EQ(f.run(), done(1, 0, 0));
    ASSERT_EQ(f.printer->jobs.size(), 1u);
    EXPECT_EQ(f.printer->jobs[0].title, title.substr(0, PrintJob::maxTextBytes));
    ASSERT_TRUE(f.printer->jobs[0].sender);
    // The limit covers the whole sender line, including the 13 bytes of "From Ann via ", so the
    // name after it gets 13 bytes less.
    EXPECT_EQ(f.printer->jobs[0].sender->size(), PrintJob::maxTextBytes);
    EXPECT_TRUE(f.printer->jobs[0].sender->starts_with("From Ann via vvv"));
}

TEST(HubCheckIn, GoneStoppedUnreadableAndFailedClaims) {
    CheckInFixture f;
    f.printer->states["Old"] = HubPrinterState::gone;
    // The empty key stands for the default printer. Its prints carry no printer name, so the
    // message falls back to "its printer".
    f.printer->states[""] = HubPrinterState::gone;
    // A claim answered with 409 drops the print quietly: it is neither reported nor counted.
    f.claims["gone"] = answer(409);
    f.claims["bad"] = answer(200, "not a picture");
    f.answer = check({print("gone"), print("old", "Old", "Kitchen"), print("nameless"), print("bad", "P1", "Desk")});
    // A gone printer and an unreadable picture are final for the print, so these are reported to
    // the hub and not left for another check-in.
    EXPECT_EQ(f.run(), done(0, 0, 0));
    EXPECT_EQ(f.reports, (std::vector<std::tuple<std::string, std::string, std::string>>{
                             {"old", "stopped", "This Mac no longer has a printer called Kitchen."},
                             {"nameless", "stopped", "This Mac no longer has a printer called its printer."},
                             {"bad", "failed", "The Mac couldn't read the print's picture."}}));
    EXPECT_TRUE(f.printer->jobs.empty());

    // A claim that fails otherwise ends the check-in; what was printed before stays printed.
    f.printer->states.clear();
    f.claims.clear();
    // Prints are handled in the hub's order: one and two are printed and reported, third ends the
    // check-in, and four is never claimed.
    f.claims["third"] = answer(500);
    f.reports.clear();
    f.answer = check({print("one"), print("two"), print("third"), print("four")});
    EXPECT_EQ(f.run(), (CheckIn{CheckIn::Failed{"The hub answered 500."}}));
    EXPECT_EQ(f.reports.size(), 2u);
    EXPECT_EQ(f.claimsOf("four"), 0u);

    // A 401 has its own result even when it comes from a claim and not from the check itself.
    f.claims["third"] = answer(401);
    f.agent->start();
    EXPECT_EQ(f.run(), (CheckIn{CheckIn::Unlinked{}}));
}

TEST(HubCheckIn, FailedReportsAreIgnored) {
    CheckInFixture f;
    auto handler = f.hub->handler;
    // Only reports fail here; checks and claims still reach the original handler. Both prints
    // count as printed, since the paper is already out.
    f.hub->handler = [handler](const HubRequest& r) { return r.url.ends_with("/result") ? answer(500) : handler(r); };
    f.answer = check({print("a"), print("b")});
    EXPECT_EQ(f.run(), done(2, 0, 0));
}

TEST(HubReading, ReportsWhatTheHubIsShown) {
    const Date now = Date(std::chrono::seconds(1000));
    PrinterStatus status;
    status.battery = 12;
    status.temperature = 41;
    status.problem = PrinterStatus::Problem::noPaper();
    // The age is cut to whole seconds, so 2900 ms becomes 2. A battery at 12 does not set the low
    // battery flag by itself; only the lowBattery problem does, as tested further down.
    HubReading reading = HubReading::from(status, now - std::chrono::milliseconds(2900), now);
    EXPECT_EQ(reading, (HubReading{false, false, 41, false, 2}));
    EXPECT_EQ(reading.shown(), (HubReading::Shown{true, false, PrintheadHeat::Range::warm}));

    // A status dated after now, as when clocks differ, gives an age of 0 and not a negative one.
    EXPECT_EQ(HubReading::from(status, now + 5s, now).secondsAgo, 0);
    status.problem = PrinterStatus::Problem::other(7);
    // A problem of another kind leaves every flag as it would be without one, so the first member
    // is true again.
    EXPECT_EQ(HubReading::from(status, now, now), (HubReading{true, false, 41, false, 0}));
    status.problem = PrinterStatus::Problem::lowBattery();
    EXPECT_TRUE(HubReading::from(status, now, now).lowBattery);

    // Both sides of each border are tested. The lower bound belongs to the hotter range: 40 is
    // warm, 55 is hot and 65 is too hot.
    const std::pair<int, PrintheadHeat::Range> heats[] = {
        {39, PrintheadHeat::Range::normal}, {40, PrintheadHeat::Range::warm}, {54, PrintheadHeat::Range::warm},
        {55, PrintheadHeat::Range::hot},    {64, PrintheadHeat::Range::hot},  {65, PrintheadHeat::Range::tooHot}};
    for (auto [temperature, heat] : heats)
        EXPECT_EQ((HubReading{true, false, temperature, false, 0}.shown().heat), heat) << temperature;
    // The overheating flag outweighs the measured temperature: even 20 shows as too hot.
    EXPECT_EQ((HubReading{true, false, 20, true, 0}.shown().heat), PrintheadHeat::Range::tooHot);
}

} // namespace
