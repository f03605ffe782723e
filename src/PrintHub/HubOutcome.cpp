#include "PrintHub/HubOutcome.h"
#include "PrintHub/HubDecision.h"

#include <array>
#include <utility>

namespace quillop {

namespace {
constexpr std::array<std::pair<HubOutcome, std::string_view>, 4> outcomeNames{{
    {HubOutcome::printed, "printed"},
    {HubOutcome::simulated, "simulated"},
    {HubOutcome::failed, "failed"},
    {HubOutcome::stopped, "stopped"},
}};
constexpr std::array<std::pair<HubDecision, std::string_view>, 4> decisionNames{{
    {HubDecision::print, "print"},
    {HubDecision::deny, "deny"},
    {HubDecision::always, "always"},
    {HubDecision::block, "block"},
}};

template <typename Enum>
std::string_view nameOf(const std::array<std::pair<Enum, std::string_view>, 4>& table, Enum value) {
    for (const auto& [e, name] : table)
        if (e == value) return name;
    return {};
}

template <typename Enum>
std::optional<Enum> valueOf(const std::array<std::pair<Enum, std::string_view>, 4>& table, std::string_view raw) {
    for (const auto& [e, name] : table)
        if (name == raw) return e;
    return std::nullopt;
}
} // namespace

std::string_view rawValue(HubOutcome outcome) {
    return nameOf(outcomeNames, outcome);
}
std::optional<HubOutcome> hubOutcomeFromRaw(std::string_view raw) {
    return valueOf(outcomeNames, raw);
}
std::string_view rawValue(HubDecision decision) {
    return nameOf(decisionNames, decision);
}
std::optional<HubDecision> hubDecisionFromRaw(std::string_view raw) {
    return valueOf(decisionNames, raw);
}

} // namespace quillop
