// The agent against real peers: a hub on loopback over HTTP, and mosquitto over TLS for its nudges.

#include "PrintHub/HubAgent.h"
#include "PrintHub/MQTTNudges.h"
#include "PrintHub/URLSessionTransport.h"
#include "PrintHub/support/FakeHub.h"
#include "PrintHub/support/HubFakes.h"
#include "PrintHub/support/Mosquitto.h"
#include "PrintHub/support/RealTime.h"
#include "PrintHub/support/TestCA.h"
#include "PrintRendering/RowImage.h"
#include "Runtime/RealClock.h"
#include "support/TaskTesting.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

// Builds one entry of the hub's "ready" list. The texts go in unescaped, so they must not contain
// quotes or backslashes.
QByteArray print(const char* id, const char* printerId, const char* printerName) {
    return QByteArray(R"({"id":")") + id + R"(","from":{"name":"Ann","handle":"ann"},"rows":8,"printer":{"id":")" +
           printerId + R"(","name":")" + printerName +
           R"("},"sentAt":"2025-05-01T09:30:00.250Z","expiresAt":"2025-05-02T09:30:00Z"})";
}

// Eight rows of alternating dots as a PNG, matching the "rows" of 8 that print() announces. The
// test calls it again later to compare what was printed.
QByteArray picture() {
    std::vector<Scanline> rows(8, Scanline([](int x) { return x % 2 == 0; }));
    auto png = *RowImage::png(rows);
    return QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size()));
}

// On its own thread, with the real clock, against a hub on loopback: the check-in claims two prints,
// prints one, leaves the one whose printer cannot print now, and reports the results.
TEST(HubAgentLive, ChecksInWithAHubOnLoopbackFromItsOwnThread) {
    FakeHub hub;
    std::vector<std::pair<QByteArray, QJsonObject>> results;
    // Plays the hub's side by path: a check offers three prints, a claim returns the picture, and
    // a result is stored and answered without a body. Any other path gets a 404.
    hub.setHandler([&](const FakeHub::Request& r) -> FakeHub::Reply {
        if (r.target == "/api/device/check")
            return {200, "{\"ready\":[" + print("a", "P1", "Desk") + "," + print("b", "P2", "Lab") + "," +
                             print("c", "Old", "Kitchen") + "],\"waiting\":[]}"};
        if (r.target.endsWith("/claim")) return {200, picture(), {{"Content-Type", "image/png"}}};
        if (r.target.endsWith("/result")) {
            results.emplace_back(r.target, QJsonDocument::fromJson(r.body).object());
            return {204};
        }
        return {404, "{}"};
    });

    auto printer = std::make_shared<FakeHubPrinter>(RealClock::shared());
    // Print b meets a printer that cannot print now, and c one that is gone. P1 has no entry here,
    // and its job is the one that gets printed.
    printer->states = {{"P2", HubPrinterState::notNow}, {"Old", HubPrinterState::gone}};
    printer->printing = [](const PrintJob&) { return PrintOutcome::printed; };
    Recorder recorder(RealClock::shared());
    auto setup = recorder.setup(std::make_shared<URLSessionTransport>(std::make_shared<HubSession>()), printer);
    // The port is known only once the fake hub runs, so the address is put in after the setup is
    // made.
    setup.client.hub = "http://127.0.0.1:" + std::to_string(hub.port());
    auto agent = HubAgent::make(setup);
    agent->start();
    // Waits up to 5 s of real time while events are handled. On a timeout the counts show how far
    // the check-in got.
    ASSERT_TRUE(pumpUntil([&] { return !recorder.checkIns.empty(); }, 5000))
        << hub.requests().size() << " requests, " << printer->asked.size() << " asked, " << printer->jobs.size()
        << " jobs, " << recorder.events.size() << " events";
    // Awaited so that the agent has ended before the lists below are compared.
    runReal(agent->stop());
    agent.reset();

    EXPECT_EQ(recorder.checkIns[0], (CheckIn{CheckIn::Done{1, 1, 0}}));
    QList<QByteArray> targets;
    for (const auto& r : hub.requests()) targets << r.method + " " + r.target;
    // Print b appears in neither a claim nor a result, so it stays with the hub. Print c is
    // claimed although its printer is gone, since its end has to be reported.
    EXPECT_EQ(targets, (QList<QByteArray>{"POST /api/device/check", "POST /api/device/prints/a/claim",
                                          "POST /api/device/prints/a/result", "POST /api/device/prints/c/claim",
                                          "POST /api/device/prints/c/result"}));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].second, (QJsonObject{{"outcome", "printed"}}));
    EXPECT_EQ(results[1].second,
              (QJsonObject{{"outcome", "stopped"}, {"error", "This Mac no longer has a printer called Kitchen."}}));
    ASSERT_EQ(printer->jobs.size(), 1u);
    const QByteArray png = picture();
    // Compares decoded rows, not PNG bytes: the picture has to survive the way through HTTP and
    // the decoder dot by dot.
    EXPECT_EQ(printer->jobs[0].rows, *RowImage::rows(std::vector<std::uint8_t>(png.begin(), png.end())));
    EXPECT_EQ(printer->asked, (std::vector<std::optional<std::string>>{"P1", "P2", "Old"}));
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(std::get<HubEvent::Printed>(recorder.events[1].event).print.id, "a");
    // Holds for claims and results as well as for the check itself.
    for (const auto& r : hub.requests()) EXPECT_EQ(r.headers.value("authorization"), "Bearer token");
    // The application was only ever called on its own thread.
    EXPECT_EQ(printer->threads, std::set<QThread*>{QCoreApplication::instance()->thread()});
    EXPECT_EQ(recorder.threads, std::set<QThread*>{QCoreApplication::instance()->thread()});
}

// Delivers real events and the virtual clock's due callbacks until `done`.
bool pumpVirtual(VirtualClock& clock, const std::function<bool()>& done, int ms = 15000) {
    return pumpUntil(
        [&] {
            // Runs before the question is asked, so that done() sees the effect of events that
            // have just arrived. Virtual time does not move here; the limit in ms is real time.
            settle(clock);
            return done();
        },
        ms);
}

// Mixes two kinds of time: the broker and its connection need real time, while the agent's waits
// run on the virtual clock, so that its hour of waiting costs nothing.
TEST(HubAgentLive, AMessageOnTheTopicMakesTheAgentCheckInAtOnce) {
    Mosquitto broker;
    ASSERT_TRUE(broker.start());
    VirtualClock clock;
    Recorder recorder(clock);
    auto hub = std::make_shared<ScriptedTransport>(clock);
    // The broker's address and login reach the agent only through the answer to a check-in, as
    // they would from a hub.
    const QByteArray check = R"({"ready":[],"waiting":[],"mqtt":{"url":")" + broker.url().toUtf8() +
                             R"(","username":")" + Mosquitto::user + R"(","password":")" + Mosquitto::password +
                             R"(","topic":")" + Mosquitto::topic + R"("}})";
    hub->handler = [&](const HubRequest&) { return answer(200, check); };
    auto setup = recorder.setup(hub, std::make_shared<FakeHubPrinter>(clock));
    // Keeps the real MQTT client but places it on the test's thread and on the virtual clock, with
    // a TLS setup that accepts the test's own certificates. The clock is held by reference and
    // must outlive the listener.
    setup.makeNudges = [&clock](const HubLinked::MQTT& settings) {
        MQTTNudges::Placement placement;
        placement.clock = &clock;
        placement.tls = TestCA::shared().clientConfiguration();
        placement.ownThread = false;
        return std::make_shared<MQTTNudges>(settings, MQTTNudges::Timings{}, placement);
    };
    auto agent = HubAgent::make(setup, &clock, false);
    agent->start();

    // Coming up checks in once more (after the minimum gap), then the agent would wait an hour.
    ASSERT_TRUE(pumpVirtual(clock, [&] { return !recorder.listening.empty(); })) << broker.log().toStdString();
    runFor(clock, 5s);
    // The first check-in is at 0 and the one for the listener coming up at 5, the end of the
    // minimum gap.
    ASSERT_EQ(recorder.checkInTimes, (std::vector<double>{0, 5}));

    ASSERT_TRUE(broker.publish(Mosquitto::topic));
    // Each step gives the message 50 ms of real time to arrive, then moves the agent on by one
    // virtual second. The condition that is never true makes pumpUntil wait its full time.
    for (int step = 0; step < 100 && recorder.checkIns.size() < 3; ++step) {
        pumpUntil([] { return false; }, 50);
        runFor(clock, 1s);
    }
    ASSERT_EQ(recorder.checkInTimes.size(), 3u);
    // Without the message the next check-in would come at 3605, or at 65 if the listener were
    // down, so a time below 60 can only come from the nudge.
    EXPECT_LT(recorder.checkInTimes[2], 60);

    runVirtual(clock, agent->stop());
    EXPECT_EQ(recorder.listening, (std::vector<bool>{true, false}));
    // The broker must see a proper DISCONNECT, not just a lost connection. Its log fills in real
    // time, hence the pumping.
    ASSERT_TRUE(pumpUntil([&] { return broker.log().contains("Received DISCONNECT from quillop-mac-"); }, 5000));
    agent.reset();
    // Lets callbacks left by the release run while the clock still exists.
    settle(clock);
}

} // namespace
