#pragma once

#include "PrintHub/HubLinked.h"
#include "PrintHub/HubNudges.h"
#include "PrintHub/MQTTEndpoint.h"
#include "Runtime/Time.h"

#include <QSslConfiguration>

#include <memory>

namespace quillop {

class Clock;
class MQTTSession;

struct MQTTNudgesTimings {
    // The MQTT keep-alive, and the base of the ping (3/4 of it), the silence limit (3/2) and the deadline
    // for the subscription (1/3).
    Duration keepAlive = seconds(60);
    // The first reconnect delay, doubled after each failure in a row up to maximumRetry.
    Duration retryAfter = seconds(5);
    Duration maximumRetry = seconds(900);
    // How long a subscription must have lasted for its loss to count as a first failure again.
    Duration stableAfter = seconds(60);
};

struct MQTTNudgesPlacement {
    // The real clock when none.
    Clock* clock = nullptr;
    // The default configuration verifies the broker; a test may add its CA.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // False keeps the listener on the calling thread, for tests that drive it on a virtual clock.
    bool ownThread = true;
};

// The hub agent's push channel: one MQTT 3.1.1 connection over TLS to the hub's broker (plain TCP only for
// a broker on this machine), logged in with the hub's user name and password, subscribed to this Mac's
// topic. Every message on the topic is a nudge. It tells when it listens and when it stops, and reconnects
// by itself with a growing delay. Its work runs on a thread of its own; the password never leaves it.
class MQTTNudges final : public HubNudges {
public:
    using Endpoint = MQTTEndpoint;

    using Timings = MQTTNudgesTimings;
    using Placement = MQTTNudgesPlacement;

    explicit MQTTNudges(HubLinked::MQTT settings, Timings timings = {}, Placement placement = {});
    ~MQTTNudges() override;

    std::shared_ptr<NudgeStream> start() override;
    void stop() override;

private:
    std::shared_ptr<MQTTSession> session_;
};

} // namespace quillop
