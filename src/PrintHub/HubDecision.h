#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quillop {

// A decision on a print that waits for approval: print this one, deny it, always print from its sender,
// block its sender.
enum class HubDecision { print, deny, always, block };

inline constexpr std::array<HubDecision, 4> allHubDecisions{HubDecision::print, HubDecision::deny, HubDecision::always,
                                                            HubDecision::block};

std::string_view rawValue(HubDecision decision);
std::optional<HubDecision> hubDecisionFromRaw(std::string_view raw);

} // namespace quillop
