#pragma once

#include "Runtime/Time.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillop {

// A print on the hub, as a check-in answer lists it.
struct HubPrint {
    struct Sender {
        std::optional<std::string> id;
        std::string name;
        std::string handle;
        // The sender's user identifier in Slack.
        std::optional<std::string> slackId;
        std::optional<bool> guest;

        // Only an explicit true makes a guest.
        bool isGuest() const { return guest.value_or(false); }
        bool operator==(const Sender&) const = default;
    };

    struct Printer {
        std::string id;
        std::string name;
        bool operator==(const Printer&) const = default;
    };

    std::string id;
    Sender from;
    // The printer that the sender named; none means this Mac's default printer.
    std::optional<Printer> printer;
    // What the print was sent through, shown after the sender's name.
    std::optional<std::string> via;
    std::optional<std::string> title;
    // The print's length in rows.
    std::int64_t rows = 0;
    Date sentAt;
    Date expiresAt;
    // Why it waits for approval.
    std::optional<std::string> reason;

    // "From " and the sender's name, and " via " and `via` when there is one.
    std::string fromLine() const;

    bool operator==(const HubPrint&) const = default;
};

} // namespace quillop
