#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// Where the nudge listener connects: "mqtts://host[:port]" (TLS, 8883 by default), or "mqtt://" (plain
// TCP, 1883 by default) for a broker on this machine only.
struct MQTTEndpoint {
    std::string host;
    std::uint16_t port = 8883;
    bool secure = true;

    // None when the address is not usable.
    static std::optional<MQTTEndpoint> from(std::string_view url);

    bool operator==(const MQTTEndpoint&) const = default;
};

} // namespace quillop
