#pragma once

#include "PrintHub/HubRequest.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillop {

// The few MQTT 3.1.1 packets that the nudge listener sends and reads. Pure functions; the listener owns the
// receive buffer. Numbers are big-endian.
namespace MQTTPacket {

// The broker sent bytes that are not MQTT. Carries nothing.
struct Malformed {
    bool operator==(const Malformed&) const = default;
};
// The buffer does not hold a whole packet yet.
struct Incomplete {
    bool operator==(const Incomplete&) const = default;
};

struct Connack {
    std::uint8_t code = 0;
    bool operator==(const Connack&) const = default;
};
struct Suback {
    std::uint16_t packetId = 0;
    std::vector<std::uint8_t> codes;
    bool operator==(const Suback&) const = default;
};
struct Publish {
    // Invalid UTF-8 is replaced by U+FFFD.
    std::string topic;
    // Present at QoS 1 and above; the payload is not read.
    std::optional<std::uint16_t> packetId;
    bool operator==(const Publish&) const = default;
};
struct PingResponse {
    bool operator==(const PingResponse&) const = default;
};
struct Other {
    std::uint8_t type = 0;
    bool operator==(const Other&) const = default;
};
using Inbound = std::variant<Connack, Suback, Publish, PingResponse, Other>;

// One packet cut from the front of a buffer: its first byte and its body.
struct Cut {
    std::uint8_t first = 0;
    HubBytes body;
    bool operator==(const Cut&) const = default;
};

// The first byte, the remaining length of the body, the body.
HubBytes encode(std::uint8_t first, std::span<const std::uint8_t> body);

// C0 00 and E0 00.
const HubBytes& pingRequest();
const HubBytes& disconnect();

// Cuts the first packet from the buffer. Incomplete and malformed leave the buffer as it was; malformed
// means a remaining length that runs past 4 bytes.
std::variant<Incomplete, Cut, Malformed> take(HubBytes& buffer);
// Cuts the first packet and reads it. A packet whose body breaks its rule is removed and reported malformed.
std::variant<Incomplete, Inbound, Malformed> next(HubBytes& buffer);
// As next, without touching the bytes: `used` is how many of them the call took (the packet's whole length,
// also for a body that breaks its rule; 0 when incomplete or when its length is malformed). A reader can
// go through many packets and remove them from its buffer at once.
std::variant<Incomplete, Inbound, Malformed> read(std::span<const std::uint8_t> bytes, std::size_t& used);

// An MQTT string: its 2-byte length and its UTF-8 bytes; none above 65,535 bytes.
std::optional<HubBytes> string(std::string_view text);

// CONNECT with user name, password and a clean session; the keep-alive in whole seconds, clamped to 0 to
// 65,535. None when a text does not fit an MQTT string.
std::optional<HubBytes> connect(std::int64_t keepAliveSeconds, std::string_view clientId, std::string_view username,
                                std::string_view password);
// SUBSCRIBE, packet identifier 1, QoS 1. None when the topic does not fit an MQTT string.
std::optional<HubBytes> subscribe(std::string_view topic);
HubBytes puback(std::uint16_t packetId);

} // namespace MQTTPacket

} // namespace quillop
