#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillop::RowImagePng {

// Encodes a 1-bit greyscale picture (rows of `stride` bytes, most significant bit leftmost) as a PNG with
// fixed settings: no interlacing, no filtering, zlib level 9, no chunks but IHDR, IDAT and IEND. Equal
// pictures give equal bytes. None when libpng fails.
std::optional<std::vector<std::uint8_t>> encodeGrey1(const std::uint8_t* pixels, std::uint32_t width,
                                                     std::uint32_t height, std::size_t stride);

} // namespace quillop::RowImagePng
