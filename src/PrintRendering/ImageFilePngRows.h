#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace quillop::ImageFilePngRows {

// The size of a PNG file's picture, from its header.
struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool interlaced = false;
};

// Reads a non-interlaced PNG row by row, so that no more than one row is ever held: `begin` gets the header
// (false stops reading there), then `row` gets each row in turn as 8-bit RGBA (alpha not premultiplied). An
// interlaced picture stops after `begin`, since its rows only come whole once all of it has been read. False
// when the bytes are no PNG or are damaged.
bool read(std::span<const std::uint8_t> bytes, const std::function<bool(const Header&)>& begin,
          const std::function<void(const std::uint8_t* rgba)>& row);

} // namespace quillop::ImageFilePngRows
