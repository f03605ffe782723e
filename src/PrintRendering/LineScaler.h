#pragma once

#include "PrintRendering/Raster.h"

#include <cstdint>
#include <vector>

namespace quillop {

// Scales a grey picture that arrives line by line to a raster of a given size, by area averaging: every output
// pixel is the mean of the part of the picture it covers. A line may stand for several rows at once, as the
// line groups of raster documents do. Nothing but the output and one row of sums is held, so a picture of any
// size costs no more memory than its scaled raster.
class LineScaler {
public:
    // Both sizes at least 1.
    LineScaler(int sourceWidth, int sourceHeight, int width, int height);

    // The next `count` rows of the picture, each equal to `line` (sourceWidth grey values). Rows past the
    // picture's height are dropped.
    void add(const std::uint8_t* line, std::int64_t count = 1);
    // The rows of the picture added so far; all of them once `add` has had sourceHeight.
    std::int64_t rowsAdded() const { return added_; }
    // The height of the scaled raster.
    int finishedHeight() const { return int(height_); }
    // The scaled raster; rows the picture never reached stay white.
    Raster finish();

private:
    // What one source column gives one output column: source pixel s covers [s * width, (s + 1) * width) and
    // output pixel x covers [x * sourceWidth, (x + 1) * sourceWidth), so every output pixel's weights add up
    // to sourceWidth.
    struct Piece {
        std::uint32_t source;
        std::uint32_t column;
        std::uint64_t weight;
    };
    void writeRow(std::int64_t y, const std::vector<std::uint64_t>& sums, std::uint64_t area);

    std::int64_t sourceWidth_, sourceHeight_, width_, height_;
    std::vector<Piece> pieces_;
    std::vector<std::uint64_t> line_;    // the latest line, scaled across
    std::vector<std::uint64_t> partial_; // the output row that a run of lines has only begun
    Raster out_;
    std::int64_t added_ = 0;
};

} // namespace quillop
