/*
 * Builds the outgoing MQTT packets and parses the incoming ones. Outgoing bodies are put together
 * from length-prefixed strings and framed by encode. Incoming bytes go through cut, which finds
 * where a packet ends, and then readBody, which checks its body and picks out the fields. read
 * reports how far it got, while next and take also remove those bytes from the buffer.
 */
#include "PrintHub/MQTTPacket.h"

#include <QString>

#include <algorithm>

namespace quillop::MQTTPacket {

namespace {

// The caller makes sure that two bytes are there; 01 2C gives 300.
std::uint16_t be16(const HubBytes& bytes, std::size_t at) {
    return std::uint16_t((bytes[at] << 8) | bytes[at + 1]);
}

void append(HubBytes& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::optional<Inbound> readBody(const Cut& packet) {
    const HubBytes& body = packet.body;
    // The high four bits are the packet type and the low four its flags, so 0x90 is type 9, a
    // SUBACK.
    switch (packet.first >> 4) {
    case 2:
        if (body.size() != 2) return std::nullopt;
        return Connack{body[1]};
    case 9:
        // Two bytes of identifier and at least one return code, so `codes` is not empty in a
        // Suback read here.
        if (body.size() < 3) return std::nullopt;
        return Suback{be16(body, 0), std::vector<std::uint8_t>(body.begin() + 2, body.end())};
    case 3: {
        if (body.size() < 2) return std::nullopt;
        const std::size_t topicLength = be16(body, 0);
        // These two bits are the QoS: 0x32 has QoS 1 and carries an identifier, 0x30 has QoS 0 and
        // none.
        const bool hasId = (packet.first & 0x06) != 0;
        // The declared topic length is checked against the body before it is used. In 00 03 'a'
        // '/' 'b' 00 07 the topic takes bytes 2 to 4, and the identifier at 5 is 7.
        if (body.size() < 2 + topicLength + (hasId ? 2 : 0)) return std::nullopt;
        Publish publish;
        publish.topic =
            QString::fromUtf8(reinterpret_cast<const char*>(body.data()) + 2, qsizetype(topicLength)).toStdString();
        if (hasId) publish.packetId = be16(body, 2 + topicLength);
        return publish;
    }
    case 13:
        return PingResponse{};
    default:
        return Other{std::uint8_t(packet.first >> 4)};
    }
}

} // namespace

HubBytes encode(std::uint8_t first, std::span<const std::uint8_t> body) {
    HubBytes out{first};
    std::size_t n = body.size();
    // Seven bits a byte, lowest first, with the high bit set while more follow: 321 becomes C1 02.
    // The test comes last so that an empty body still gets its length byte 00.
    while (true) {
        const auto digit = std::uint8_t(n % 128);
        n /= 128;
        out.push_back(n > 0 ? std::uint8_t(digit | 0x80) : digit);
        if (n == 0) break;
    }
    append(out, body);
    return out;
}

const HubBytes& pingRequest() {
    static const HubBytes packet{0xC0, 0x00};
    return packet;
}

const HubBytes& disconnect() {
    static const HubBytes packet{0xE0, 0x00};
    return packet;
}

namespace {

// The first packet of `bytes`; `used` becomes its whole length when it is complete.
std::variant<Incomplete, Cut, Malformed> cut(std::span<const std::uint8_t> bytes, std::size_t& used) {
    used = 0;
    if (bytes.size() < 2) return Incomplete{};
    std::size_t length = 0;
    std::size_t lengthBytes = 0;
    // At most four length bytes; a fourth that says "more" is not MQTT.
    for (std::size_t i = 1;; ++i) {
        if (i >= bytes.size()) return Incomplete{};
        const std::uint8_t byte = bytes[i];
        // Undoes the loop in encode: C1 02 gives 65 + 2 * 128 = 321.
        length += std::size_t(byte & 0x7F) << (7 * (i - 1));
        lengthBytes = i;
        if (!(byte & 0x80)) break;
        if (i == 4) return Malformed{};
    }
    const std::size_t header = 1 + lengthBytes;
    // The loop has seen every header byte, so this subtraction can't wrap below zero.
    if (bytes.size() - header < length) return Incomplete{};
    used = header + length;
    return Cut{bytes[0], HubBytes(bytes.begin() + std::ptrdiff_t(header), bytes.begin() + std::ptrdiff_t(used))};
}

} // namespace

std::variant<Incomplete, Cut, Malformed> take(HubBytes& buffer) {
    std::size_t used = 0;
    auto result = cut(buffer, used);
    // `used` is 0 unless a whole packet was cut, and then nothing is erased.
    buffer.erase(buffer.begin(), buffer.begin() + std::ptrdiff_t(used));
    return result;
}

std::variant<Incomplete, Inbound, Malformed> read(std::span<const std::uint8_t> bytes, std::size_t& used) {
    auto taken = cut(bytes, used);
    if (std::holds_alternative<Incomplete>(taken)) return Incomplete{};
    if (std::holds_alternative<Malformed>(taken)) return Malformed{};
    auto inbound = readBody(std::get<Cut>(taken));
    // cut has already set `used`, so the caller can step past a packet with a bad body.
    if (!inbound) return Malformed{};
    return *inbound;
}

std::variant<Incomplete, Inbound, Malformed> next(HubBytes& buffer) {
    std::size_t used = 0;
    auto result = read(buffer, used);
    buffer.erase(buffer.begin(), buffer.begin() + std::ptrdiff_t(used));
    return result;
}

std::optional<HubBytes> string(std::string_view text) {
    if (text.size() > 0xFFFF) return std::nullopt;
    HubBytes out{std::uint8_t(text.size() >> 8), std::uint8_t(text.size() & 0xFF)};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

std::optional<HubBytes> connect(std::int64_t keepAliveSeconds, std::string_view clientId, std::string_view username,
                                std::string_view password) {
    auto id = string(clientId);
    auto user = string(username);
    auto pass = string(password);
    if (!id || !user || !pass) return std::nullopt;
    // Clamped before it is narrowed: 70000 would otherwise wrap to 4464.
    const auto keepAlive = std::uint16_t(std::clamp<std::int64_t>(keepAliveSeconds, 0, 0xFFFF));
    // Protocol "MQTT" level 4; user name, password, clean session; no will.
    HubBytes body{
        0x00, 0x04, 'M', 'Q', 'T', 'T', 0x04, 0xC2, std::uint8_t(keepAlive >> 8), std::uint8_t(keepAlive & 0xFF)};
    // MQTT fixes this order: client identifier, user name, password.
    append(body, *id);
    append(body, *user);
    append(body, *pass);
    return encode(0x10, body);
}

std::optional<HubBytes> subscribe(std::string_view topic) {
    auto filter = string(topic);
    if (!filter) return std::nullopt;
    HubBytes body{0x00, 0x01};
    append(body, *filter);
    // The byte after the topic filter is the QoS asked for. The 2 in 0x82 is a flag pattern that
    // MQTT demands of SUBSCRIBE.
    body.push_back(0x01);
    return encode(0x82, body);
}

HubBytes puback(std::uint16_t packetId) {
    const HubBytes body{std::uint8_t(packetId >> 8), std::uint8_t(packetId & 0xFF)};
    return encode(0x40, body);
}

} // namespace quillop::MQTTPacket
