#pragma once

#include <cstdint>
#include <vector>

namespace quillop {

// A colour picture of the paper models: premultiplied RGBA, 4 bytes a pixel, rows from the top, sRGB.
class RgbaPicture {
public:
    // The largest picture a paper model makes: 64 M pixels, 256 MiB of bytes. Models refuse larger canvases
    // rather than allocate them.
    static constexpr std::int64_t maxPixels = std::int64_t(1) << 26;

    RgbaPicture() = default;
    // A transparent picture; width and height are not negative and their product is at most `maxPixels`.
    RgbaPicture(int width, int height);
    // Takes the bytes as they are; their count must be 4 × width × height.
    RgbaPicture(int width, int height, std::vector<std::uint8_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }

    // The first byte of pixel (x, y); the caller keeps it inside the picture.
    std::size_t offset(int x, int y) const { return (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4; }

    bool operator==(const RgbaPicture&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace quillop
