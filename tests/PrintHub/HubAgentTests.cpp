/*
 * Checks when the agent checks in, backs off, follows its listener and stops, on a virtual clock
 * and against a scripted hub, so that hours pass at once. Fixture ties the clock, recorder, hub
 * and printer together. A test first sets the hub's handler or delay, then calls start(), which
 * makes the agent and lets its first check-in begin. After that runFor() moves time, nudge() and
 * listenerSays() bring in events, and the recorder's lists are compared with the expected times. A
 * check-in is recorded when it ends, so a delay of the hub shows in its time.
 */
#include "PrintHub/HubAgent.h"
#include "PrintHub/support/HubFakes.h"
#include "support/TaskTesting.h"

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

const QByteArray emptyCheck = R"({"ready":[],"waiting":[]})";

// The password is the part a test varies when it needs the same broker with changed settings.
QByteArray checkWithBroker(const char* password = "p") {
    return QByteArray(
               R"({"ready":[],"waiting":[],"mqtt":{"url":"mqtts://broker.example","username":"u","password":")") +
           password + R"(","topic":"t"}})";
}

// An agent on the test's thread with a scripted hub, recording every report.
struct Fixture {
    // Declared first and so destroyed last, because the members below are built on it.
    VirtualClock clock;
    Recorder recorder{clock};
    std::shared_ptr<ScriptedTransport> hub = std::make_shared<ScriptedTransport>(clock);
    std::shared_ptr<FakeHubPrinter> printer = std::make_shared<FakeHubPrinter>(clock);
    std::shared_ptr<HubAgent> agent;

    Fixture() {
        // The default for tests that do not care about the answer; the others replace it before
        // start().
        hub->handler = [](const HubRequest&) { return answer(200, emptyCheck); };
    }
    void start() {
        agent = HubAgent::make(recorder.setup(hub, printer), &clock, false);
        agent->start();
        // Runs what is due at time 0, so without a delay the first check-in is already recorded
        // when start() returns.
        settle(clock);
    }
    ~Fixture() {
        // A test may have released the agent itself, hence the check. Stopping needs the clock to
        // run, so it is done here, before any member goes.
        if (agent) runVirtual(clock, agent->stop());
        agent.reset();
        settle(clock);
    }
    void listenerSays(NudgeEvent event) {
        // Speaks as the newest listener. One exists only after a check-in whose answer named a
        // broker; on an empty list back() would be undefined.
        recorder.nudges.back()->stream->send(std::move(event));
        settle(clock);
    }
};

TEST(HubAgent, ChecksInAtOnceThenEverySixtySecondsFromTheStartOfTheLast) {
    Fixture f;
    // Each check-in takes 2 s: the wait still counts from its start.
    f.hub->delay = 2s;
    f.start();
    runFor(f.clock, 185s);
    // The starts are at 0, 60, 120 and 180, each recorded 2 s later. Counting from the end would
    // give 2, 64, 126 instead.
    EXPECT_EQ(f.recorder.checkInTimes, (std::vector<double>{2, 62, 122, 182}));
    EXPECT_EQ(f.recorder.checkIns[0], (CheckIn{CheckIn::Done{0, 0, 0}}));
}

TEST(HubAgent, BacksOffAfterFailuresInARowAndReturnsToTheCadenceAfterASuccess) {
    Fixture f;
    int calls = 0;
    f.hub->handler = [&](const HubRequest&) {
        ++calls;
        return calls <= 5 ? answer(500, R"({"error":"Down for maintenance"})") : answer(200, emptyCheck);
    };
    f.start();
    runFor(f.clock, 3000s);
    // The waits after the five failures are 120, 240, 480, 900 and 900 s: they double up to a
    // limit of 15 minutes. The sixth call, at 2640, succeeds, and the next ones follow every 60 s.
    EXPECT_EQ(f.recorder.checkInTimes,
              (std::vector<double>{0, 120, 360, 840, 1740, 2640, 2700, 2760, 2820, 2880, 2940, 3000}));
    // The text in the hub's error answer is what gets reported.
    EXPECT_EQ(f.recorder.checkIns[0], (CheckIn{CheckIn::Failed{"Down for maintenance"}}));
}

TEST(HubAgent, NudgesDuringACheckInGiveOneCheckInAfterTheMinimumGap) {
    Fixture f;
    f.hub->delay = 2s;
    f.start();
    runFor(f.clock, 1s);
    // All three fall at 1 s, while the first check-in is still under way, and must merge into one.
    f.agent->nudge();
    f.agent->nudge();
    f.agent->nudge();
    runFor(f.clock, 30s);
    // The first ends at 2 s; the next starts 5 s after the first started and ends at 7 s.
    EXPECT_EQ(f.recorder.checkInTimes, (std::vector<double>{2, 7}));
    runFor(f.clock, 60s);
    // Counted from the start at 5: 60 s of waiting and 2 s of delay give 67.
    EXPECT_EQ(f.recorder.checkInTimes, (std::vector<double>{2, 7, 67}));
}

TEST(HubAgent, ANudgeCutsABackOffShort) {
    Fixture f;
    f.hub->handler = [](const HubRequest&) { return answer(503); };
    f.start();
    runFor(f.clock, 100s);
    f.agent->nudge();
    runFor(f.clock, 1s);
    // The back-off after the first failure would have lasted until 120. The minimum gap has long
    // passed at 100, so the nudge works at once.
    EXPECT_EQ(f.recorder.checkInTimes, (std::vector<double>{0, 100}));
    // This answer has no text of its own, so the status number takes its place.
    EXPECT_EQ(f.recorder.checkIns[1], (CheckIn{CheckIn::Failed{"The hub answered 503."}}));
}

TEST(HubAgent, WhileTheListenerIsUpItWaitsAnHourAndFallsBackWhenItGoesDown) {
    Fixture f;
    f.hub->handler = [](const HubRequest&) { return answer(200, checkWithBroker()); };
    f.start();
    ASSERT_EQ(f.recorder.nudges.size(), 1u);
    EXPECT_TRUE(f.recorder.nudges[0]->started);

    // Coming up tells the application and checks in at once, subject to the minimum gap.
    f.listenerSays(NudgeEvent::listening());
    EXPECT_EQ(f.recorder.listening, std::vector<bool>{true});
    runFor(f.clock, 3000s);
    // At 3000 s there is still nothing after 5: the usual 60 s do not apply while the listener is
    // up. The next one is due at 5 + 3600 = 3605, which the following step reaches exactly.
    EXPECT_EQ(f.recorder.checkInTimes, (std::vector<double>{0, 5}));
    runFor(f.clock, 605s);
    EXPECT_EQ(f.recorder.checkInTimes, (std::vector<double>{0, 5, 3605}));

    // Going down 100 s into the wait: 60 s from the same start have passed, so the next is at once.
    runFor(f.clock, 100s);
    f.listenerSays(NudgeEvent::notListening("The broker stopped answering."));
    EXPECT_EQ(f.recorder.listening, (std::vector<bool>{true, false}));
    EXPECT_EQ(f.recorder.checkInTimes, (std::vector<double>{0, 5, 3605, 3705}));
    // The hub's settings are unchanged: the listener keeps retrying by itself and is not made again.
    runFor(f.clock, 60s);
    EXPECT_EQ(f.recorder.checkInTimes.back(), 3765);
    EXPECT_EQ(f.recorder.nudges.size(), 1u);

    // Nudges from the listener cut the wait short.
    runFor(f.clock, 10s);
    f.listenerSays(NudgeEvent::nudge());
    EXPECT_EQ(f.recorder.checkInTimes.back(), 3775);
}

TEST(HubAgent, BacksOffAlsoWhileListening) {
    Fixture f;
    int calls = 0;
    f.hub->handler = [&](const HubRequest&) { return ++calls == 1 ? answer(200, checkWithBroker()) : answer(500); };
    f.start();
    f.listenerSays(NudgeEvent::listening());
    runFor(f.clock, 400s);
    // The failure at 5 is followed by waits of 120 and 240 s, not by the hour that a listener
    // which is up would otherwise allow.
    EXPECT_EQ(f.recorder.checkInTimes, (std::vector<double>{0, 5, 125, 365}));
}

TEST(HubAgent, KeepsTheListenerWhileTheSettingsStayAndReplacesItWhenTheyChange) {
    Fixture f;
    QByteArray body = checkWithBroker("one");
    f.hub->handler = [&](const HubRequest&) { return answer(200, body); };
    f.start();
    f.listenerSays(NudgeEvent::listening());
    runFor(f.clock, 10s);
    // The first check-in and the one for the listener coming up. Both answers named the same
    // settings, so there is still one listener.
    ASSERT_EQ(f.recorder.checkInTimes.size(), 2u);
    EXPECT_EQ(f.recorder.nudges.size(), 1u);

    body = checkWithBroker("two");
    f.agent->nudge();
    runFor(f.clock, 1s);
    ASSERT_EQ(f.recorder.nudges.size(), 2u);
    EXPECT_TRUE(f.recorder.nudges[0]->stopped);
    EXPECT_EQ(f.recorder.nudges[1]->settings.password, "two");
    // The old listener was up when it was replaced, so its end is reported; the new one has not
    // come up yet.
    EXPECT_EQ(f.recorder.listening, (std::vector<bool>{true, false}));
    // Events of the replaced listener are not heard any more.
    f.recorder.nudges[0]->stream->send(NudgeEvent::listening());
    settle(f.clock);
    EXPECT_EQ(f.recorder.listening, (std::vector<bool>{true, false}));

    // A hub that stops naming a broker stops the listener.
    body = emptyCheck;
    f.agent->nudge();
    // The last check-in started at 10 and the nudge comes at 11, so the minimum gap puts the next
    // one at 15, within these 5 s.
    runFor(f.clock, 5s);
    EXPECT_TRUE(f.recorder.nudges[1]->stopped);
    EXPECT_EQ(f.recorder.nudges.size(), 2u);
}

TEST(HubAgent, AListenerThatCannotUseTheAddressIsMadeOnceWhileTheSettingsStay) {
    Fixture f;
    f.hub->handler = [](const HubRequest&) { return answer(200, checkWithBroker()); };
    f.start();
    f.listenerSays(NudgeEvent::notListening("The hub's broker address isn't mqtts://."));
    // The listener has given up for good. Each later answer names the same settings again, and
    // that alone must not make a new one.
    f.recorder.nudges[0]->stream->finish();
    runFor(f.clock, 200s);
    EXPECT_EQ(f.recorder.checkInTimes, (std::vector<double>{0, 60, 120, 180}));
    EXPECT_EQ(f.recorder.nudges.size(), 1u);
    // It was never up, so there is no change to report.
    EXPECT_TRUE(f.recorder.listening.empty());
}

TEST(HubAgent, AMovedOrUnlinkedHubIsReportedAndEndsTheLoop) {
    // 401 stands for the unlinked hub; 0 is no real status but selects the answer from another
    // address.
    for (int status : {401, 0}) {
        Fixture f;
        int calls = 0;
        f.hub->handler = [&](const HubRequest& r) {
            if (++calls == 1) return answer(200, checkWithBroker());
            if (status) return answer(status);
            HubResponse moved = answer(200, emptyCheck);
            // The status is 200, so only the address of the answer shows the move. The report
            // keeps its scheme and host and drops the path.
            moved.url = "https://new.example/api/device/check";
            (void)r;
            return moved;
        };
        f.start();
        f.listenerSays(NudgeEvent::listening());
        runFor(f.clock, 3600s);
        // The second check-in comes at 5 because of the listener. An hour later there is no third.
        ASSERT_EQ(f.recorder.checkIns.size(), 2u) << status;
        EXPECT_EQ(f.recorder.checkIns[1],
                  status ? CheckIn{CheckIn::Unlinked{}} : CheckIn{CheckIn::Moved{"https://new.example"}});
        EXPECT_TRUE(f.recorder.nudges[0]->stopped);
        EXPECT_EQ(f.recorder.listening, (std::vector<bool>{true, false}));
        // No timer is left behind, neither for a next check-in nor for a wait.
        EXPECT_EQ(f.clock.pendingCount(), 0u);
    }
}

TEST(HubAgent, StoppingDuringACheckInStillReportsItAndEndsWithoutWaiting) {
    Fixture f;
    f.hub->delay = 10s;
    f.start();
    runFor(f.clock, 3s);
    bool stopped = false;
    // The coroutine takes the agent by value, so its frame keeps it alive across the wait; the
    // flag is only referred to and must outlive the task.
    auto stopping = [](std::shared_ptr<HubAgent> agent, bool& done) -> QCoro::Task<> {
        co_await agent->stop();
        done = true;
    };
    // A QCoro task starts running when it is called, so the stop is asked for at 3 s, with the
    // check-in due to end at 10.
    auto task = stopping(f.agent, stopped);
    runFor(f.clock, 20s);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(f.recorder.checkInTimes, std::vector<double>{10});
    runFor(f.clock, 600s);
    EXPECT_EQ(f.recorder.checkInTimes.size(), 1u);
    EXPECT_EQ(f.clock.pendingCount(), 0u);
}

// Turns a thrown HubError into a value that can be compared; no value means that the decision went
// through.
QCoro::Task<std::optional<HubError>> decideOn(std::shared_ptr<HubAgent> agent, HubDecision decision) {
    try {
        co_await agent->decide("p1", decision);
    } catch (const HubError& error) {
        co_return error;
    }
    co_return std::nullopt;
}

TEST(HubAgent, ASuccessfulDecisionChecksInAtOnceAndAFailedOneDoesNot) {
    Fixture f;
    bool decisionFails = false;
    f.hub->handler = [&](const HubRequest& r) {
        if (r.url.ends_with("/decide")) return decisionFails ? answer(409) : answer(200, R"({"ready":1})");
        return answer(200, emptyCheck);
    };
    f.start();
    runFor(f.clock, 20s);
    // Decided at 20 s, 40 s before the next regular check-in, so the one recorded at 20 comes from
    // the decision.
    EXPECT_EQ(runVirtual(f.clock, decideOn(f.agent, HubDecision::always)), std::nullopt);
    runFor(f.clock, 1s);
    EXPECT_EQ(f.recorder.checkInTimes, (std::vector<double>{0, 20}));
    EXPECT_EQ(f.hub->requests[1].url, "https://hub.example/api/device/prints/p1/decide");

    decisionFails = true;
    runFor(f.clock, 10s);
    // A 409 reaches the caller as gone(). The time is 31 s here, and the next regular check-in is
    // not due until 80, so an extra one would show.
    EXPECT_EQ(runVirtual(f.clock, decideOn(f.agent, HubDecision::print)), HubError::gone());
    runFor(f.clock, 1s);
    EXPECT_EQ(f.recorder.checkInTimes, (std::vector<double>{0, 20}));
}

TEST(HubAgent, AReleasedAgentIgnoresItsListenersEvents) {
    Fixture f;
    f.hub->handler = [](const HubRequest&) { return answer(200, checkWithBroker()); };
    f.start();
    // Keeps the stream usable after the agent and its listener are released.
    auto stream = f.recorder.nudges[0]->stream;
    runVirtual(f.clock, f.agent->stop());
    f.agent.reset();
    settle(f.clock);
    // With the agent gone, the event must reach neither it nor the recorder.
    stream->send(NudgeEvent::listening());
    settle(f.clock);
    EXPECT_TRUE(f.recorder.listening.empty());
}

} // namespace
