#pragma once

#include <optional>
#include <string>

namespace quillop {

// The hub's answer to linking this Mac. The token and the broker's password are secrets: they are kept
// in the keyring or in memory and never written to any output.
struct HubLinked {
    struct Person {
        std::optional<std::string> id;
        std::optional<std::string> slackId;
        std::string name;
        std::string handle;
        bool operator==(const Person&) const = default;
    };

    // The broker that nudges this Mac.
    struct MQTT {
        // "mqtts://" host ":" port.
        std::string url;
        std::string username;
        std::string password;
        std::string topic;
        bool operator==(const MQTT&) const = default;
    };

    std::string token;
    Person person;
    // The hub's address as the hub states it.
    std::string hub;
    std::optional<MQTT> mqtt;

    bool operator==(const HubLinked&) const = default;
};

} // namespace quillop
