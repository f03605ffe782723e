#pragma once

#include <QUuid>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// The 36-character form of an identifier, upper case: groups of 8, 4, 4, 4 and 12 hexadecimal digits joined
// by "-". Records and their PNG files are named by it.
std::string uuidText(const QUuid& id);

// Reads the 36-character form in either case; none for any other text (braces included).
std::optional<QUuid> uuidFromText(std::string_view text);

// Lets identifiers key the standard hashed containers.
struct UuidHash {
    std::size_t operator()(const QUuid& id) const noexcept { return qHash(id); }
};

} // namespace quillop
