/*
 * Ties the byte vector to the picture's size: whichever way a picture is built here, it holds
 * width × height × 4 bytes.
 */
#include "PrintRendering/PaperModels/RgbaPicture.h"

#include "Runtime/Contract.h"

namespace quillop {

RgbaPicture::RgbaPicture(int width, int height) : width_(width), height_(height) {
    // The product is taken in 64 bits because 65536 × 65536 would overflow an int before it could
    // be compared with the bound.
    QUILLOP_REQUIRE(width >= 0 && height >= 0 && std::int64_t(width) * height <= maxPixels,
                    "a paper picture's size must be bounded");
    pixels_.assign(std::size_t(width) * std::size_t(height) * 4, 0);
}

RgbaPicture::RgbaPicture(int width, int height, std::vector<std::uint8_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
    QUILLOP_REQUIRE(width >= 0 && height >= 0 && std::int64_t(width) * height <= maxPixels,
                    "a paper picture's size must be bounded");
    QUILLOP_REQUIRE(pixels_.size() == std::size_t(width) * std::size_t(height) * 4,
                    "a paper picture holds 4 bytes a pixel");
}

} // namespace quillop
