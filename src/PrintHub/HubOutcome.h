#pragma once

#include <optional>
#include <string_view>

namespace quillop {

// What became of a claimed print, as the hub is told.
enum class HubOutcome { printed, simulated, failed, stopped };

std::string_view rawValue(HubOutcome outcome);
std::optional<HubOutcome> hubOutcomeFromRaw(std::string_view raw);

} // namespace quillop
