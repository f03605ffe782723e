#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// How far typing may go in one kind of text: lines, and Unicode scalars a line.
struct TypingLimits {
    std::size_t lines;
    std::int64_t scalars;
};
// A text box, and the words of a sticker.
inline constexpr TypingLimits boxLimits{20, 80};
inline constexpr TypingLimits stickerLimits{4, 40};

// Unicode scalars of UTF-8 text.
std::int64_t scalarCount(std::string_view text);
// The first lines within the limits, each cut to the limit's scalars.
std::vector<std::string> cutToLimits(std::vector<std::string> lines, TypingLimits limits);
// Lines joined by "\n", as a sticker holds its words.
std::string joinedLines(const std::vector<std::string>& lines);

} // namespace quillop
