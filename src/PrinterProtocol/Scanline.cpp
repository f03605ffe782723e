/*
 * Builds rows from raw bytes, shares one white row and tests for blankness.
 */
#include "PrinterProtocol/Scanline.h"

#include <algorithm>

namespace quillop {

std::optional<Scanline> Scanline::fromBytes(std::span<const std::uint8_t> bytes) {
    // The copy below fills a fixed array, so a longer input would write past its end.
    if (bytes.size() != byteCount) return std::nullopt;
    Scanline row;
    std::copy(bytes.begin(), bytes.end(), row.bytes_.begin());
    return row;
}

const Scanline& Scanline::blank() {
    static const Scanline row;
    return row;
}

bool Scanline::isBlank() const {
    return std::all_of(bytes_.begin(), bytes_.end(), [](std::uint8_t b) { return b == 0; });
}

} // namespace quillop
