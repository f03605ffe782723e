#pragma once

#include "Paint/Point.h"
#include "Paint/Rect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// A 1-bit picture held one byte a dot, row after row from the top, each row from the left: 0 is paper and
// 1 is ink (any other non-zero byte reads as ink where ink is asked for). A value: copies share their bytes
// until one of them is written.
class Bitmap {
public:
    // An empty bitmap, 0 × 0.
    Bitmap() : Bitmap(0, 0) {}
    // Every dot paper. Sizes are never negative.
    Bitmap(std::int64_t width, std::int64_t height);
    // Takes the bytes as they are; their count must be width × height.
    Bitmap(std::int64_t width, std::int64_t height, std::vector<std::uint8_t> bits);

    std::int64_t width() const { return width_; }
    std::int64_t height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    // The bytes, read by index y × width + x.
    const std::vector<std::uint8_t>& bits() const { return *bits_; }
    // The bytes for writing; this copies them first when another bitmap still shares them.
    std::vector<std::uint8_t>& mutableBits();

    // 0 outside the bitmap.
    std::uint8_t dot(std::int64_t x, std::int64_t y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return (*bits_)[std::size_t(y * width_ + x)];
    }
    // Ignored outside the bitmap.
    void setDot(std::int64_t x, std::int64_t y, std::uint8_t value);

    // True when no dot is 1.
    bool isBlank() const;
    // The smallest rectangle holding every dot that is not 0; (0, 0, 0, 0) when there is none.
    Rect inkBounds() const;

    // The dots of a rectangle (right ≥ left, bottom ≥ top), paper where it reaches outside.
    Bitmap cropped(const Rect& rect) const;
    // The same width; rows kept from the top, cut off or followed by paper.
    Bitmap withHeight(std::int64_t height) const;
    // Turned clockwise by q quarter turns (taken modulo 4, so −1 is one turn counter-clockwise); ink becomes 1.
    Bitmap turned(std::int64_t q) const;
    // A square mask of n × n dots given as one integer a row (bit n − 1 − j is dot j), turned by q quarter
    // turns and read back the same way. At most n rows are given.
    static std::vector<std::int64_t> turnedRows(std::span<const std::int64_t> rows, std::int64_t n, std::int64_t q);

    // A mask of the same size with 1 on the dots 4-connected to the start, equal to it and inside the clip
    // (which lies within the bitmap); all 0 when the start lies outside the clip.
    Bitmap floodMask(Point start, const Rect& clip) const;

    // The dots packed eight to a byte, first dot in the most significant bit, in standard Base64 with padding.
    std::string base64() const;
    // None when the text is not strict Base64; missing bytes read as paper and surplus bytes are ignored.
    static std::optional<Bitmap> fromBase64(std::int64_t width, std::int64_t height, std::string_view text);

    bool operator==(const Bitmap& other) const;

private:
    std::int64_t width_;
    std::int64_t height_;
    std::shared_ptr<std::vector<std::uint8_t>> bits_;
};

} // namespace quillop
