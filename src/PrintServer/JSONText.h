#pragma once

#include <QJsonValue>

#include <optional>
#include <string>

namespace quillop {

// The JSON text of a value as every answer of the server writes it: compact, object keys sorted, "/" left
// unescaped. None when the value cannot be encoded: a number that is not finite, or an undefined value.
std::optional<std::string> compactJSON(const QJsonValue& value);

} // namespace quillop
