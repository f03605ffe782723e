#pragma once

#include "PrintHub/HubLinked.h"
#include "PrintHub/HubOtherPrinter.h"
#include "PrintHub/HubPrint.h"

#include <optional>
#include <string>
#include <vector>

namespace quillop {

// The hub's answer to a check-in.
struct HubCheck {
    // Prints to claim and print now.
    std::vector<HubPrint> ready;
    // Prints that wait for the user's approval.
    std::vector<HubPrint> waiting;
    std::optional<HubLinked::MQTT> mqtt;
    // None when the answer has no such member, which differs from an empty list.
    std::optional<std::vector<HubOtherPrinter>> otherPrinters;
    // The hub's new address, when it answered from there for good. Never read from the answer's body.
    std::optional<std::string> movedTo;

    bool operator==(const HubCheck&) const = default;
};

} // namespace quillop
