#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quillop {

// The size of markdown body text; headings step up from it. Stored and exchanged as its raw string.
enum class TextSize { small, medium, large, xlarge };

inline constexpr std::array<TextSize, 4> allTextSizes{TextSize::small, TextSize::medium, TextSize::large,
                                                      TextSize::xlarge};

std::string_view rawValue(TextSize size);
// Exact, case-sensitive match with a raw value.
std::optional<TextSize> textSizeFromRaw(std::string_view raw);

} // namespace quillop
