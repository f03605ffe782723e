#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quillop {

// How grey becomes dots, as the user names it. Stored and exchanged as its raw string.
enum class HalftoneMethod { threshold, floydSteinberg, atkinson, bayer, halftoneDots, ascii };

// The order of pickers and of the local API's list.
inline constexpr std::array<HalftoneMethod, 6> allHalftoneMethods{
    HalftoneMethod::threshold, HalftoneMethod::floydSteinberg, HalftoneMethod::atkinson,
    HalftoneMethod::bayer,     HalftoneMethod::halftoneDots,   HalftoneMethod::ascii};

std::string_view rawValue(HalftoneMethod method);
// Exact, case-sensitive match with a raw value.
std::optional<HalftoneMethod> halftoneMethodFromRaw(std::string_view raw);
std::string_view title(HalftoneMethod method);

} // namespace quillop
