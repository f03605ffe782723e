#pragma once

#include "PrintHub/HubLinked.h"
#include "PrintHub/MQTTNudges.h"
#include "PrintHub/MQTTPacket.h"
#include "Runtime/Clock.h"

#include <QAbstractSocket>
#include <QObject>

#include <memory>
#include <optional>
#include <string>

class QSslSocket;

namespace quillop {

// The nudge listener's state and connection, living on the listener's thread; every member runs there.
class MQTTSession : public QObject {
public:
    // The most bytes held while waiting for the rest of a packet: the broker's nudges are tiny.
    static constexpr std::size_t maximumBuffered = 1024 * 1024;

    MQTTSession(HubLinked::MQTT settings, MQTTNudges::Timings timings, Clock& clock, QSslConfiguration tls);
    ~MQTTSession() override;

    void start(std::shared_ptr<NudgeStream> stream);
    void stop();

private:
    void connectNow();
    void onReady(std::uint64_t connection);
    void onBytes(std::uint64_t connection);
    void onSocketError(std::uint64_t connection, QAbstractSocket::SocketError error);
    void readPackets();
    void handle(const MQTTPacket::Inbound& packet);
    void send(const HubBytes& packet);
    void schedulePing(Instant due);
    void dropConnection(const std::string& reason, bool refused);
    void tearDown();

    HubLinked::MQTT settings_;
    std::optional<MQTTEndpoint> endpoint_;
    MQTTNudges::Timings timings_;
    Clock& clock_;
    QSslConfiguration tls_;

    std::shared_ptr<NudgeStream> stream_;
    QSslSocket* socket_ = nullptr;
    // Raised for each new connection, so that a late signal of an old one is recognised.
    std::uint64_t connection_ = 0;
    bool ready_ = false;
    HubBytes received_;
    Instant lastHeard_;
    std::optional<Instant> subscribedAt_;
    int failures_ = 0;
    bool stopped_ = false;
    TimerHandle pinger_;
    TimerHandle deadline_;
    TimerHandle retry_;
};

} // namespace quillop
