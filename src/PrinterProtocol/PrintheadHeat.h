#pragma once

#include "Runtime/Time.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillop::PrintheadHeat {

// How hot the printhead is, in words the hub understands.
enum class Range { normal, warm, hot, tooHot };

inline constexpr std::array<Range, 4> allRanges{Range::normal, Range::warm, Range::hot, Range::tooHot};

// "normal", "warm", "hot", "too-hot".
std::string_view rawValue(Range range);

// Temperatures in degrees Celsius.
// At or below it the intensity is not lowered.
inline constexpr int fullIntensityBelow = 25;
// From it up to 120 the lowered intensity is 0.
inline constexpr int zeroIntensityAt = 85;
// What a cooling wait waits for.
inline constexpr int coolTarget = 65;
// The longest a print waits for the head to cool; then it prints anyway.
inline constexpr Duration longestCoolWait = seconds(120);

Range range(int temperature, bool overheated);

// The intensity lowered linearly from full at 25 °C to nothing at 85 °C. Readings that are missing, negative or
// above 120 °C are not trusted and leave the intensity as set (clamped to 0 to 100).
std::uint8_t derated(int intensity, std::optional<int> temperature);

// Whether a print waits for the head to cool: a trusted reading above coolTarget.
bool needsCooling(std::optional<int> temperature);

} // namespace quillop::PrintheadHeat
