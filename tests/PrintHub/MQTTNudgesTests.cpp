/*
 * Runs the nudge listener against a Mosquitto broker while its timers follow a virtual clock, so a
 * wait of fifteen minutes costs no real time although network traffic still does. The tests repeat
 * one pattern: advance the clock or disturb the broker, pump the event loop until an event or log
 * line appears, then read the reason and the next wait. The listener shares the test's thread, so
 * it makes progress while the test pumps. Events collects what the stream hands out, and the
 * fixture ties broker, clock and listener together.
 */
#include "PrintHub/MQTTNudges.h"
#include "PrintHub/support/Mosquitto.h"
#include "PrintHub/support/RealTime.h"
#include "PrintHub/support/TestCA.h"
#include "Runtime/VirtualClock.h"

#include <gtest/gtest.h>

using namespace quillop;
using namespace quillop::test;
using namespace std::chrono_literals;

namespace {

struct EndpointCase {
    const char* url;
    std::optional<MQTTEndpoint> endpoint;
};

// The scheme sets the default port, 8883 for mqtts and 1883 for mqtt, and the last field is true
// for mqtts. Unencrypted mqtt is read for the local hosts here but refused for broker.example.
// Credentials in the address are refused too.
TEST(MQTTEndpoint, ReadsOnlyUsableBrokerAddresses) {
    const EndpointCase cases[] = {
        {"mqtts://broker.example", MQTTEndpoint{"broker.example", 8883, true}},
        {"mqtts://broker.example:1234", MQTTEndpoint{"broker.example", 1234, true}},
        {"mqtt://localhost", MQTTEndpoint{"localhost", 1883, false}},
        {"mqtt://[::1]:1884", MQTTEndpoint{"::1", 1884, false}},
        {"mqtt://broker.example", std::nullopt},
        {"MQTTS://broker.example", std::nullopt},
        {"ws://broker.example", std::nullopt},
        {"mqtts://user:pw@broker.example", std::nullopt},
        {"mqtts://broker.example:70000", std::nullopt},
        {"mqtts://", std::nullopt},
        {"broker.example:8883", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MQTTEndpoint::from(c.url), c.endpoint) << c.url;
}

// Collects a listener's events as they arrive on the test's thread.
class Events : public QObject {
public:
    explicit Events(std::shared_ptr<NudgeStream> stream) : stream_(std::move(stream)) {
        // One signal may stand for several events, so the handler takes until the stream is empty.
        // The queued connection runs it from the event loop, not inside the emit, and naming this
        // as the context ends the connection when the collector goes.
        connect(
            stream_.get(), &NudgeStream::arrived, this,
            [this] {
                while (auto event = stream_->take()) events.push_back(*event);
            },
            Qt::QueuedConnection);
    }
    bool over() const { return stream_->isOver(); }
    std::size_t count(NudgeEvent::Kind kind) const {
        return std::size_t(std::ranges::count_if(events, [&](const NudgeEvent& e) { return e.kind == kind; }));
    }
    // Waits in real time for the n-th event of a kind.
    bool waitFor(NudgeEvent::Kind kind, std::size_t n = 1, int ms = 15000) {
        // The count covers the whole test, not just the time since this call: an event already
        // collected ends the wait at once, and waiting for a second one needs n = 2.
        return pumpUntil([&] { return count(kind) >= n; }, ms);
    }
    // Searches from the newest event back, and gives an empty text when nothing has failed so far.
    std::string lastReason() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == NudgeEvent::Kind::notListening) return it->reason;
        return {};
    }
    std::vector<NudgeEvent> events;

private:
    std::shared_ptr<NudgeStream> stream_;
};

// The defaults are the broker's accepted login and topic; a test replaces one of them to provoke
// one kind of refusal.
HubLinked::MQTT settings(const Mosquitto& broker, const char* password = Mosquitto::password,
                         const char* topic = Mosquitto::topic) {
    return HubLinked::MQTT{broker.url().toStdString(), Mosquitto::user, password, topic};
}

// The listener gets the clock's address, so the clock must outlive it. With ownThread off, its
// work is done on the test's thread and steps can be ordered exactly.
std::unique_ptr<MQTTNudges> listener(HubLinked::MQTT s, VirtualClock& clock) {
    MQTTNudges::Placement placement;
    placement.clock = &clock;
    placement.tls = TestCA::shared().clientConfiguration();
    placement.ownThread = false;
    return std::make_unique<MQTTNudges>(std::move(s), MQTTNudges::Timings{}, placement);
}

// Gives the time until the nearest timer of any kind, so it equals the retry delay while no other
// timer is due sooner. Without a timer it gives the largest duration, which fails a comparison
// with a real delay.
Duration nextWait(VirtualClock& clock) {
    auto due = clock.nextDue();
    return due ? *due - clock.now() : Duration::max();
}

using Kind = NudgeEvent::Kind;

// A broker of the test's own and a listener on the test's thread, driven on a virtual clock.
class MQTTNudgesLive : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs without its
    // broker.
    void SetUp() override { ASSERT_TRUE(broker.start()); }
    void listen(HubLinked::MQTT s) {
        nudges = listener(std::move(s), clock);
        events = std::make_unique<Events>(nudges->start());
    }
    // Members are destroyed from the last to the first: the collector and listener go before the
    // clock they use, and the broker goes last. Keep this order.
    Mosquitto broker;
    VirtualClock clock;
    std::unique_ptr<MQTTNudges> nudges;
    std::unique_ptr<Events> events;
};

TEST(MQTTNudges, WithoutAUsableAddressSaysSoOnceAndEnds) {
    VirtualClock clock;
    auto nudges = listener({"ws://broker.example", "u", "p", "t"}, clock);
    Events events(nudges->start());
    ASSERT_TRUE(pumpUntil([&] { return events.over(); }));
    EXPECT_EQ(events.events, std::vector{NudgeEvent::notListening("The hub's broker address isn't mqtts://.")});
    // No timer is left: an address that can't be used won't improve by trying again.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(MQTTNudgesLive, ListensAndTurnsMessagesOnItsTopicIntoNudges) {
    listen(settings(broker));
    ASSERT_TRUE(events->waitFor(Kind::listening)) << events->lastReason();

    ASSERT_TRUE(broker.publish(Mosquitto::topic));
    ASSERT_TRUE(events->waitFor(Kind::nudge));
    // The first nudge is awaited before the second message goes out, so each message is seen to
    // give its own nudge.
    ASSERT_TRUE(broker.publish(Mosquitto::topic));
    ASSERT_TRUE(events->waitFor(Kind::nudge, 2));
    EXPECT_TRUE(broker.log().contains("Sending PUBACK") || broker.log().contains("Received PUBACK from quillop-mac-"));

    // Pings keep a quiet but answering broker: nothing is dropped.
    for (int i = 0; i < 4; ++i) {
        // Four steps make 180 virtual seconds, well past the silence that gets a broker dropped.
        // Pumping until the log holds one more ping gives the answer real time to arrive before
        // the clock moves on.
        clock.advance(45s);
        pumpUntil([&] { return broker.log().count("Received PINGREQ from quillop-mac-") > i; }, 5000);
    }
    // The condition is never true, so this simply pumps for 200 ms and lets a late drop show
    // itself.
    pumpUntil([&] { return false; }, 200);
    EXPECT_EQ(events->count(Kind::notListening), 0u);

    // Stopping on purpose ends the stream without a notListening event, and the broker receives a
    // proper DISCONNECT.
    nudges->stop();
    ASSERT_TRUE(pumpUntil([&] { return events->over(); }));
    EXPECT_EQ(events->count(Kind::notListening), 0u);
    ASSERT_TRUE(pumpUntil([&] { return broker.log().contains("Received DISCONNECT from quillop-mac-"); }, 5000))
        << broker.log().toStdString();
    // Stopped for good: no reconnect is ever scheduled.
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(MQTTNudgesLive, ARefusedLoginWaitsTheLongestBeforeTryingAgain) {
    listen(settings(broker, "wrong"));
    ASSERT_TRUE(events->waitFor(Kind::notListening));
    EXPECT_EQ(events->lastReason(), "The broker refused the login: not authorised.");
    EXPECT_EQ(events->count(Kind::listening), 0u);
    // 900 s against the 5 s first delay after a lost connection: the same password would only be
    // refused again.
    EXPECT_EQ(nextWait(clock), 900s);
    // The password is the hub's secret: it never appears in what the listener says.
    for (const auto& e : events->events) EXPECT_EQ(e.reason.find("wrong"), std::string::npos);
}

TEST_F(MQTTNudgesLive, ARefusedSubscriptionWaitsTheLongestBeforeTryingAgain) {
    // The login is good and only the topic is wrong, so the refusal comes from the subscription.
    listen(settings(broker, Mosquitto::password, "quillop/someone-else"));
    ASSERT_TRUE(events->waitFor(Kind::notListening, 1, 3000)) << broker.log().toStdString();
    EXPECT_EQ(events->lastReason(), "The broker refused to let this Mac listen for prints.");
    EXPECT_EQ(nextWait(clock), 900s);
}

TEST_F(MQTTNudgesLive, ASilentBrokerIsDroppedAfterNinetySecondsAndRetried) {
    listen(settings(broker));
    ASSERT_TRUE(events->waitFor(Kind::listening));

    broker.freeze();
    // Two steps reach 90 s with no drop reported; the third, at 135 s, brings it.
    clock.advance(45s);
    clock.advance(45s);
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(events->count(Kind::notListening), 0u);
    clock.advance(45s);
    ASSERT_TRUE(events->waitFor(Kind::notListening));
    EXPECT_EQ(events->lastReason(), "The broker stopped answering.");
    // The subscription had lasted more than a minute: the next try comes after the first delay again.
    EXPECT_EQ(nextWait(clock), 5s);

    broker.thaw();
    // Exactly the delay just checked, so the retry fires here. The thaw has to come first or the
    // new attempt would hang.
    clock.advance(5s);
    ASSERT_TRUE(events->waitFor(Kind::listening, 2)) << events->lastReason();
}

TEST_F(MQTTNudgesLive, ABrokerThatNeverAnswersIsDroppedAfterTwentySecondsWithGrowingRetries) {
    // The kernel still accepts connections for a frozen broker, but nothing answers them.
    broker.freeze();
    listen(settings(broker));
    // Real time for the connection attempt to get under way before the 20 s limit is stepped over.
    pumpUntil([] { return false; }, 200);
    clock.advance(20s);
    ASSERT_TRUE(events->waitFor(Kind::notListening));
    EXPECT_EQ(events->lastReason(), "The broker didn't answer.");
    EXPECT_EQ(nextWait(clock), 5s);
    clock.advance(5s);
    pumpUntil([] { return false; }, 100);
    clock.advance(20s);
    ASSERT_TRUE(events->waitFor(Kind::notListening, 2));
    // The second failure in a row doubles the delay from 5 s to 10 s, since no subscription
    // succeeded in between.
    EXPECT_EQ(nextWait(clock), 10s);
    broker.thaw();
}

TEST_F(MQTTNudgesLive, ReconnectsWhenTheBrokerComesBack) {
    listen(settings(broker));
    ASSERT_TRUE(events->waitFor(Kind::listening));

    broker.kill();
    ASSERT_TRUE(events->waitFor(Kind::notListening));
    // A killed broker closes the socket, so the loss is noticed without moving the clock, unlike
    // with a frozen one.
    EXPECT_EQ(events->lastReason(), "The broker closed the connection.");
    EXPECT_EQ(nextWait(clock), 5s);

    // While it is away, the tries fail and wait longer each time.
    clock.advance(5s);
    ASSERT_TRUE(events->waitFor(Kind::notListening, 2));
    // What follows the prefix is the cause of the failure, which can differ between systems, so
    // just the start is compared.
    EXPECT_TRUE(events->lastReason().starts_with("Couldn't reach the broker: ")) << events->lastReason();
    EXPECT_EQ(nextWait(clock), 10s);

    ASSERT_TRUE(broker.start());
    clock.advance(10s);
    ASSERT_TRUE(events->waitFor(Kind::listening, 2)) << events->lastReason();
    // A message arriving shows that the new connection is subscribed again, not merely open.
    ASSERT_TRUE(broker.publish(Mosquitto::topic));
    ASSERT_TRUE(events->waitFor(Kind::nudge));
}

} // namespace
