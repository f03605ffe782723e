/*
 * Turns the broker's address into a host, a port and the choice of TLS, and gives none for a user
 * part, an empty host or plain mqtt to a host that isn't loopback.
 */
#include "PrintHub/MQTTEndpoint.h"

#include "PrintHub/HubLink.h"
#include "PrintHub/HubURL.h"

namespace quillop {

std::optional<MQTTEndpoint> MQTTEndpoint::from(std::string_view text) {
    auto url = HubURL::split(text);
    if (!url || !url->host || url->host->empty() || url->user) return std::nullopt;
    MQTTEndpoint endpoint;
    endpoint.host = *url->host;
    // split keeps the scheme's case, so "MQTTS" matches neither branch.
    if (url->scheme == "mqtts") {
        endpoint.secure = true;
        endpoint.port = std::uint16_t(url->port.value_or(8883));
    } else if (url->scheme == "mqtt" && isLoopbackHost(*url->host)) {
        endpoint.secure = false;
        endpoint.port = std::uint16_t(url->port.value_or(1883));
    } else {
        return std::nullopt;
    }
    return endpoint;
}

} // namespace quillop
