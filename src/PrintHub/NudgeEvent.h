#pragma once

#include <string>

namespace quillop {

// What the nudge listener tells the agent.
struct NudgeEvent {
    enum class Kind {
        // Not, or no longer, listening; the reason says why.
        notListening,
        // The broker accepted the subscription.
        listening,
        // A message arrived on the topic.
        nudge,
    };

    Kind kind = Kind::nudge;
    std::string reason;

    static NudgeEvent notListening(std::string reason) { return {Kind::notListening, std::move(reason)}; }
    static NudgeEvent listening() { return {Kind::listening, {}}; }
    static NudgeEvent nudge() { return {Kind::nudge, {}}; }

    bool operator==(const NudgeEvent&) const = default;
};

} // namespace quillop
