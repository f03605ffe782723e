#pragma once

#include <QUuid>

#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// A UUID's canonical text: 36 characters with hyphens and upper-case hexadecimal digits.
std::string uuidText(const QUuid& id);

// Reads the canonical 36-character form in either letter case; none for anything else (braces included).
std::optional<QUuid> uuidFromText(std::string_view text);

// The first 8 characters of the canonical text: how log lines and status texts name a printer.
std::string shortID(const QUuid& id);

} // namespace quillop
