#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// Where a print came from. Stored and exchanged as its raw string.
enum class PrintSource { menu, api, airPrint, hub, shortcuts };

std::string_view rawValue(PrintSource source);
std::optional<PrintSource> printSourceFromRaw(std::string_view raw);

// The result of a print request that did not fail. Stored and exchanged as its raw string.
enum class PrintOutcome { printed, simulated };

std::string_view rawValue(PrintOutcome outcome);
std::optional<PrintOutcome> printOutcomeFromRaw(std::string_view raw);

} // namespace quillop
