#pragma once

#include "Runtime/Time.h"

#include <optional>
#include <string_view>

namespace quillop {

// Reads a date of the hub: an ISO 8601 date and time with a time zone ("Z" or an offset such as "+02:00"),
// with or without fractional seconds (2025-05-01T09:30:00.250Z, 2025-05-01T09:30:00Z). None for any
// other text.
std::optional<Date> readHubDate(std::string_view text);

} // namespace quillop
