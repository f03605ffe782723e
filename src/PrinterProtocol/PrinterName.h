#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillop::PrinterName {

// How printers of the supported kind begin their advertised names, in this order.
inline constexpr std::array<std::string_view, 2> prefixes{"MXW-", "MXW01"};

// Whether an advertising device is a printer of the supported kind: its name begins with a prefix, case and all.
bool accepts(std::string_view advertisedName);

// "MXW-… or MXW01…", for the log line that says what is looked for.
std::string description();

} // namespace quillop::PrinterName
