/*
 * Keeps one subscribed broker connection going and turns what arrives into events on the stream.
 * connectNow opens a socket, onReady logs in, and handle answers the CONNACK with the subscription
 * and the SUBACK with a "listening" event. Failures go through dropConnection, which tears the
 * connection down, reports why and sets the retry timer that leads back to connectNow. Each signal
 * handler carries its connection's number, and stop ends the cycle for good.
 */
#include "PrintHub/MQTTSession.h"

#include <QSslSocket>
#include <QUuid>

#include <algorithm>

namespace quillop {

namespace {

std::string refusalReason(std::uint8_t code) {
    switch (code) {
    case 1:
        return "unacceptable protocol version";
    case 2:
        return "client ID rejected";
    case 3:
        return "server unavailable";
    case 4:
        return "bad username or password";
    case 5:
        return "not authorised";
    default:
        return "code " + std::to_string(code);
    }
}

// "quillop-mac-" and 12 lower-case hex digits, new for each connection.
std::string clientIdentifier() {
    return "quillop-mac-" + QUuid::createUuid().toString(QUuid::Id128).left(12).toLower().toStdString();
}

} // namespace

// endpoint_ is built from settings_.url, so settings_ must stay declared before it; the parameter
// has been moved from by then.
MQTTSession::MQTTSession(HubLinked::MQTT settings, MQTTNudges::Timings timings, Clock& clock, QSslConfiguration tls)
    : settings_(std::move(settings)), endpoint_(MQTTEndpoint::from(settings_.url)), timings_(timings), clock_(clock),
      tls_(std::move(tls)), lastHeard_(clock.now()) {}

MQTTSession::~MQTTSession() {
    stopped_ = true;
    retry_.cancel();
    tearDown();
}

void MQTTSession::start(std::shared_ptr<NudgeStream> stream) {
    // A stopped session doesn't start again; finishing the stream tells its reader that nothing
    // will come.
    if (stopped_) {
        stream->finish();
        return;
    }
    stream_ = std::move(stream);
    // An unusable address won't get better by retrying, so the reason is sent and the stream ends
    // at once.
    if (!endpoint_) {
        stream_->send(NudgeEvent::notListening("The hub's broker address isn't mqtts://."));
        stream_->finish();
        stream_.reset();
        return;
    }
    connectNow();
}

void MQTTSession::stop() {
    stopped_ = true;
    retry_.cancel();
    if (socket_) {
        // A polite goodbye: the socket closes once DISCONNECT has gone out (and goes with the session at the
        // latest).
        QSslSocket* socket = socket_;
        // Cleared first, so that tearDown below doesn't abort the socket before DISCONNECT has
        // gone out.
        socket_ = nullptr;
        // Its signals are cut off so that this intended close isn't reported as a lost connection.
        QObject::disconnect(socket, nullptr, this, nullptr);
        if (ready_) {
            socket->write(reinterpret_cast<const char*>(MQTTPacket::disconnect().data()), 2);
            socket->flush();
        }
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
    }
    tearDown();
    if (stream_) {
        stream_->finish();
        stream_.reset();
    }
}

void MQTTSession::connectNow() {
    if (stopped_ || !endpoint_) return;
    const std::uint64_t connection = ++connection_;
    socket_ = new QSslSocket(this);
    socket_->setSslConfiguration(tls_);
    // Half a packet left from the last connection would garble the first one of this connection.
    received_.clear();
    ready_ = false;

    // With TLS the login waits for the finished handshake, not just for the TCP connection, so the
    // password isn't sent in the clear.
    if (endpoint_->secure)
        connect(socket_, &QSslSocket::encrypted, this, [this, connection] { onReady(connection); });
    else
        connect(socket_, &QAbstractSocket::connected, this, [this, connection] { onReady(connection); });
    connect(socket_, &QIODevice::readyRead, this, [this, connection] { onBytes(connection); });
    connect(socket_, &QAbstractSocket::errorOccurred, this,
            [this, connection](QAbstractSocket::SocketError error) { onSocketError(connection, error); });
    connect(socket_, &QAbstractSocket::disconnected, this, [this, connection] {
        // Before the connection is ready, onSocketError reports the failure. When an error and a
        // disconnect both come, the first one handled removes the socket and the other does
        // nothing.
        if (connection == connection_ && ready_) dropConnection("The broker closed the connection.", false);
    });

    const QString host = QString::fromStdString(endpoint_->host);
    if (endpoint_->secure)
        socket_->connectToHostEncrypted(host, endpoint_->port);
    else
        socket_->connectToHost(host, endpoint_->port);

    // One deadline covers connecting, TLS, login and subscription together: 20 seconds with the
    // default keep-alive of 60. The SUBACK cancels it.
    deadline_ = clock_.callAfter(timings_.keepAlive / 3, [this, connection] {
        if (connection == connection_ && socket_ && !subscribedAt_) dropConnection("The broker didn't answer.", false);
    });
}

void MQTTSession::onReady(std::uint64_t connection) {
    if (connection != connection_ || !socket_) return;
    ready_ = true;
    lastHeard_ = clock_.now();
    const auto keepAlive = std::chrono::duration_cast<std::chrono::seconds>(timings_.keepAlive).count();
    auto packet = MQTTPacket::connect(keepAlive, clientIdentifier(), settings_.username, settings_.password);
    if (!packet) {
        // Texts that an MQTT string cannot hold: the login can never succeed.
        dropConnection("The broker refused the login: the hub's user name or password is too long.", true);
        return;
    }
    send(*packet);
    // The first ping is due 45 seconds after login with the default keep-alive.
    schedulePing(lastHeard_ + timings_.keepAlive * 3 / 4);
}

void MQTTSession::onBytes(std::uint64_t connection) {
    if (connection != connection_ || !socket_) return;
    while (socket_ && socket_->bytesAvailable() > 0) {
        const QByteArray chunk = socket_->read(65536);
        if (chunk.isEmpty()) break;
        // Checked before the bytes are added, so received_ doesn't grow past maximumBuffered.
        if (received_.size() + std::size_t(chunk.size()) > maximumBuffered) {
            dropConnection("The broker sent something that isn't MQTT.", false);
            return;
        }
        received_.insert(received_.end(), chunk.begin(), chunk.end());
        lastHeard_ = clock_.now();
    }
    readPackets();
}

void MQTTSession::onSocketError(std::uint64_t connection, QAbstractSocket::SocketError error) {
    if (connection != connection_ || !socket_) return;
    // Read before dropConnection, which lets go of the socket.
    const std::string description = socket_->errorString().toStdString();
    if (!ready_)
        dropConnection("Couldn't reach the broker: " + description, false);
    else if (error == QAbstractSocket::RemoteHostClosedError)
        dropConnection("The broker closed the connection.", false);
    else
        dropConnection("Lost the broker: " + description, false);
}

void MQTTSession::readPackets() {
    // Packets are read where they lie and removed from the buffer together afterwards.
    std::size_t offset = 0;
    // handle may drop the connection, which clears socket_ and ends the loop, so later packets in
    // the buffer are not acted on.
    while (socket_) {
        std::size_t used = 0;
        auto next = MQTTPacket::read(std::span<const std::uint8_t>(received_).subspan(offset), used);
        offset += used;
        if (std::holds_alternative<MQTTPacket::Incomplete>(next)) break;
        if (std::holds_alternative<MQTTPacket::Malformed>(next)) {
            dropConnection("The broker sent something that isn't MQTT.", false);
            break;
        }
        handle(std::get<MQTTPacket::Inbound>(next));
    }
    // An incomplete packet at the end moves to the front and waits for its remaining bytes.
    received_.erase(received_.begin(), received_.begin() + std::ptrdiff_t(std::min(offset, received_.size())));
}

// Ping responses and other packet types need no branch: onBytes has already noted their arrival in
// lastHeard_, which is all the ping timer looks at.
void MQTTSession::handle(const MQTTPacket::Inbound& packet) {
    if (auto* connack = std::get_if<MQTTPacket::Connack>(&packet)) {
        if (connack->code != 0) {
            dropConnection("The broker refused the login: " + refusalReason(connack->code) + ".", true);
            return;
        }
        auto subscribe = MQTTPacket::subscribe(settings_.topic);
        if (!subscribe) {
            dropConnection("The broker refused to let this Mac listen for prints.", true);
            return;
        }
        send(*subscribe);
    } else if (auto* suback = std::get_if<MQTTPacket::Suback>(&packet)) {
        // front() relies on readBody, which refuses a SUBACK without codes. Codes from 0x80 mean
        // failure; lower ones are the QoS granted.
        if (suback->codes.front() >= 0x80) {
            dropConnection("The broker refused to let this Mac listen for prints.", true);
            return;
        }
        subscribedAt_ = clock_.now();
        deadline_.cancel();
        if (stream_) stream_->send(NudgeEvent::listening());
    } else if (auto* publish = std::get_if<MQTTPacket::Publish>(&packet)) {
        // Acknowledged whatever its topic is; the topic decides only whether it counts as a nudge.
        if (publish->packetId) send(MQTTPacket::puback(*publish->packetId));
        if (publish->topic == settings_.topic && stream_) stream_->send(NudgeEvent::nudge());
    }
}

void MQTTSession::send(const HubBytes& packet) {
    if (socket_) socket_->write(reinterpret_cast<const char*>(packet.data()), qint64(packet.size()));
}

void MQTTSession::schedulePing(Instant due) {
    pinger_ = clock_.callAfter(due - clock_.now(), [this, due] {
        if (!socket_) return;
        // What counts is bytes received, not sent. With a keep-alive of 60 seconds the checks fall
        // at 45, 90 and 135. If the last byte came at 0, the silence at 90 is just at the limit on
        // an exact clock, and the connection is dropped at 135.
        if (clock_.now() - lastHeard_ > timings_.keepAlive * 3 / 2) {
            dropConnection("The broker stopped answering.", false);
            return;
        }
        send(MQTTPacket::pingRequest());
        // Firings keep their own rhythm, whatever the time it took to run this one.
        schedulePing(due + timings_.keepAlive * 3 / 4);
    });
}

void MQTTSession::dropConnection(const std::string& reason, bool refused) {
    // Makes a second report of the same loss harmless: it is neither sent nor counted.
    if (!socket_) return;
    std::optional<Duration> subscribedFor;
    // Worked out before tearDown, which resets subscribedAt_.
    if (subscribedAt_) subscribedFor = clock_.now() - *subscribedAt_;
    tearDown();
    if (stream_) stream_->send(NudgeEvent::notListening(reason));

    // A connection that never got its subscription, or lost it early, adds to the row of failures.
    // One that lasted starts the row again at 1, so the next try comes after the shortest delay.
    if (!subscribedFor || *subscribedFor < timings_.stableAfter)
        ++failures_;
    else
        failures_ = 1;
    // A refused login or subscription will not change by itself soon: wait the longest.
    if (refused) failures_ = std::max(failures_, 10);
    if (stopped_) return;

    // The first failure waits retryAfter undoubled: 5, 10, 20 seconds and so on by default. The
    // cap of 20 keeps the shift in range however long the broker is away.
    const int doublings = std::min(failures_ - 1, 20);
    const Duration delay = std::min(timings_.retryAfter * (std::int64_t(1) << doublings), timings_.maximumRetry);
    retry_ = clock_.callAfter(delay, [this] { connectNow(); });
}

// Can be called again with no connection open. It leaves retry_ alone, so stop and the destructor
// cancel that timer themselves.
void MQTTSession::tearDown() {
    if (socket_) {
        QSslSocket* socket = socket_;
        socket_ = nullptr;
        // Must come before abort, which can emit disconnected at once and would lead back into
        // this session.
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        // Deleted later because this may be running inside one of the socket's own signals.
        socket->deleteLater();
    }
    ready_ = false;
    pinger_.cancel();
    deadline_.cancel();
    subscribedAt_.reset();
}

} // namespace quillop
