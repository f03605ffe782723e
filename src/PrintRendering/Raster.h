#pragma once

#include "PrinterProtocol/Scanline.h"

#include <cstdint>
#include <vector>

namespace quillop {

// An 8-bit grey picture that renderers draw into before it becomes printer rows: one byte a pixel, row by
// row from the top, 0 black and 255 white paper.
class Raster {
public:
    // A white raster.
    Raster(int width, int height);
    // Takes the pixels as they are; their count must be width × height.
    Raster(int width, int height, std::vector<std::uint8_t> pixels);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }

    // The caller keeps 0 <= x < width and 0 <= y < height.
    std::uint8_t pixel(int x, int y) const { return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
    // Ignored outside the raster.
    void setPixel(int x, int y, std::uint8_t value);

    // Fills columns x … x + w − 1 and rows y … y + h − 1, clipped to the raster.
    void fill(int x, int y, int w, int h, std::uint8_t value);
    // Copies `source` with its top-left corner at (x, y), each source pixel a scaleX × scaleY block, clipped.
    // Values are copied, not blended.
    void draw(const Raster& source, int x, int y, int scaleX = 1, int scaleY = 1);
    // The first n rows (n clamped to 0 … height) as a new raster of the same width.
    Raster cropped(int n) const;
    // Appends n white rows; n <= 0 changes nothing.
    void addRows(int n);
    // Appends the rows of a raster of the same width.
    void append(const Raster& other);
    // One printer row per pixel row: dot x is black when x < width and pixel (x, y) < threshold. The raster
    // must be at most 384 pixels wide.
    std::vector<Scanline> rows(std::uint8_t threshold) const;

    bool operator==(const Raster&) const = default;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

} // namespace quillop
