/*
 * Counts and cuts UTF-8 text by scalars, so that a cut never splits one.
 */
#include "Paint/TypingLimits.h"

#include <algorithm>

namespace quillop {

namespace {

// Bytes of the form 10xxxxxx continue a scalar; any other byte starts one.
bool isLeadByte(char c) {
    return (std::uint8_t(c) & 0xC0) != 0x80;
}

} // namespace

std::int64_t scalarCount(std::string_view text) {
    return std::ranges::count_if(text, isLeadByte);
}

std::vector<std::string> cutToLimits(std::vector<std::string> lines, TypingLimits limits) {
    if (lines.size() > limits.lines) lines.resize(limits.lines);
    for (std::string& line : lines) {
        std::int64_t seen = 0;
        for (std::size_t i = 0; i < line.size(); ++i)
            if (isLeadByte(line[i]) && seen++ == limits.scalars) {
                // Cuts just before the first scalar over the limit: "aéb" with a limit of 2 keeps
                // 3 bytes.
                line.resize(i);
                break;
            }
    }
    return lines;
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

} // namespace quillop
