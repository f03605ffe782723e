/*
 * Builds patterns from bytes, hands out two shared solid ones and hashes patterns so that they can
 * be keys in unordered containers.
 */
#include "Paint/Pattern.h"

#include "Runtime/Contract.h"

#include <algorithm>

namespace quillop {

Pattern::Pattern(std::span<const std::uint8_t> bytes) {
    // Checked before the copy, which would write past the 8 rows if given more bytes.
    QUILLOP_REQUIRE(bytes.size() == rows.size(), "a pattern has exactly 8 bytes");
    std::copy(bytes.begin(), bytes.end(), rows.begin());
}

const Pattern& Pattern::black() {
    static const Pattern pattern({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    return pattern;
}

const Pattern& Pattern::white() {
    static const Pattern pattern({0, 0, 0, 0, 0, 0, 0, 0});
    return pattern;
}

} // namespace quillop

std::size_t std::hash<quillop::Pattern>::operator()(const quillop::Pattern& pattern) const noexcept {
    // The count first, then each byte, as for any byte sequence.
    std::size_t h = std::hash<std::size_t>{}(pattern.rows.size());
    // The multiplication comes before the exclusive or, which makes the order of the rows count.
    for (std::uint8_t byte : pattern.rows) h = h * 1099511628211u ^ std::hash<std::uint8_t>{}(byte);
    return h;
}
