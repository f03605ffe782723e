#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Small text helpers of the HTTP parser: the header block is read as UTF-8, numbers are read strictly.
namespace quillop::http {

// `bytes` as UTF-8, each maximal invalid subsequence replaced by U+FFFD.
std::string repairedUTF8(std::string_view bytes);

// True when `bytes` are well-formed UTF-8 throughout.
bool isValidUTF8(std::string_view bytes);

// Lower case, Unicode-aware; ASCII text takes a fast path.
std::string lowercased(std::string_view utf8);

// Without leading and trailing spaces and tabs.
std::string_view trimmedHorizontal(std::string_view text);

// An optional "+" or "-" then one or more digits of `base` (10 or 16) and nothing else, within the signed
// 64-bit range. None otherwise.
std::optional<std::int64_t> signedInteger(std::string_view text, int base);
// One or more digits of `base` (10 or 16) and nothing else, no sign, within the signed 64-bit range: how HTTP
// writes a length. None otherwise.
std::optional<std::int64_t> unsignedInteger(std::string_view text, int base);

} // namespace quillop::http
