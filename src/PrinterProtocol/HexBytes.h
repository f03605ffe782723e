#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillop {

// Bytes as printer log lines show them: two upper-case hexadecimal digits each, joined by single blanks
// ("22 21 A9 00"); no bytes give the empty text.
std::string hexBytes(std::span<const std::uint8_t> bytes);

} // namespace quillop
