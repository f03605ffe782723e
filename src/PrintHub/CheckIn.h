#pragma once

#include <string>
#include <variant>

namespace quillop {

// The result of one check-in with the hub.
struct CheckIn {
    struct Done {
        int printed = 0;
        int left = 0;
        int waitingForApproval = 0;
        bool operator==(const Done&) const = default;
    };
    // The hub answered from a new address for good.
    struct Moved {
        std::string to;
        bool operator==(const Moved&) const = default;
    };
    // The user-facing reason.
    struct Failed {
        std::string text;
        bool operator==(const Failed&) const = default;
    };
    // The hub no longer knows this Mac.
    struct Unlinked {
        bool operator==(const Unlinked&) const = default;
    };

    std::variant<Done, Moved, Failed, Unlinked> result;

    bool operator==(const CheckIn&) const = default;
};

} // namespace quillop
