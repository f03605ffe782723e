#pragma once

#include "Runtime/Time.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// The date a record keeps: rounded down to a whole second since 1970.
Date wholeSeconds(Date date);

// A date as the stores write it: internet date-time in UTC with whole seconds, e.g. "2025-01-31T09:15:00Z".
std::string isoDateText(Date date);

// Reads an internet date-time with whole seconds and a zone ("Z" or "+01:00"); none for any other text, and
// for dates that the program's clock cannot represent.
std::optional<Date> dateFromIsoText(std::string_view text);

} // namespace quillop
