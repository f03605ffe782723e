/*
 * Translates outcomes and decisions to the hub's words and back, with one table for each enum
 * serving both directions.
 */
#include "PrintHub/HubOutcome.h"
#include "PrintHub/HubDecision.h"
#include "PrintRendering/RawValues.h"

namespace quillop {

namespace {
// The words follow the order in which HubOutcome declares its values; keep the two in step.
constexpr RawValues<HubOutcome, 4> outcomeRaws{{"printed", "simulated", "failed", "stopped"}};
constexpr RawValues<HubDecision, 4> decisionRaws{{"print", "deny", "always", "block"}};
} // namespace

std::string_view rawValue(HubOutcome outcome) {
    return outcomeRaws.of(outcome);
}

std::optional<HubOutcome> hubOutcomeFromRaw(std::string_view raw) {
    return outcomeRaws.parse(raw);
}

std::string_view rawValue(HubDecision decision) {
    return decisionRaws.of(decision);
}

std::optional<HubDecision> hubDecisionFromRaw(std::string_view raw) {
    return decisionRaws.parse(raw);
}

} // namespace quillop
