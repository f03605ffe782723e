/*
 * Resamples a grey picture in integer arithmetic, one axis at a time. The constructor works out
 * the horizontal weights once; add applies them to a line, spreads the result over the output rows
 * its repeats cover, and passes each completed row to writeRow. Lines must come top to bottom, and
 * finish comes last because it moves the raster out.
 */
#include "PrintRendering/LineScaler.h"

#include "Runtime/Contract.h"

#include <algorithm>

namespace quillop {

LineScaler::LineScaler(int sourceWidth, int sourceHeight, int width, int height)
    : sourceWidth_(sourceWidth), sourceHeight_(sourceHeight), width_(width), height_(height), line_(std::size_t(width)),
      partial_(std::size_t(width)), out_(width, height) {
    QUILLOP_REQUIRE(sourceWidth >= 1 && sourceHeight >= 1 && width >= 1 && height >= 1, "scaled sizes are positive");
    for (std::int64_t s = 0; s < sourceWidth_; ++s) {
        const std::int64_t begin = s * width_;
        const std::int64_t end = begin + width_;
        // With 3 source columns and 2 output columns, source 1 covers [2, 4) and the outputs [0,
        // 3) and [3, 6), so it yields two pieces of weight 1.
        for (std::int64_t x = begin / sourceWidth_; x * sourceWidth_ < end; ++x) {
            const std::int64_t from = std::max(begin, x * sourceWidth_);
            const std::int64_t to = std::min(end, (x + 1) * sourceWidth_);
            pieces_.push_back({std::uint32_t(s), std::uint32_t(x), std::uint64_t(to - from)});
        }
    }
}

void LineScaler::add(const std::uint8_t* line, std::int64_t count) {
    count = std::min(count, sourceHeight_ - added_);
    if (count <= 0) return;
    std::fill(line_.begin(), line_.end(), 0);
    for (const Piece& piece : pieces_) line_[piece.column] += piece.weight * line[piece.source];

    // Source row r covers [r * height, (r + 1) * height) and output row y covers [y * sourceHeight, ...).
    std::int64_t position = added_ * height_;
    const std::int64_t end = (added_ + count) * height_;
    added_ += count;
    while (position < end) {
        const std::int64_t y = position / sourceHeight_;
        const std::int64_t rowEnd = (y + 1) * sourceHeight_;
        // Scaling 3 rows to 2, source row 1 covers [2, 4): 1 unit completes output row 0 and 1
        // unit begins row 1.
        const std::int64_t part = std::min(end, rowEnd) - position;
        if (part == sourceHeight_) {
            // The whole output row lies within these lines.
            writeRow(y, line_, std::uint64_t(sourceWidth_));
        } else {
            for (std::size_t x = 0; x < partial_.size(); ++x) partial_[x] += std::uint64_t(part) * line_[x];
            if (position + part == rowEnd) {
                writeRow(y, partial_, std::uint64_t(sourceWidth_ * sourceHeight_));
                std::fill(partial_.begin(), partial_.end(), 0);
            }
        }
        position += part;
    }
}

void LineScaler::writeRow(std::int64_t y, const std::vector<std::uint64_t>& sums, std::uint64_t area) {
    std::uint8_t* row = out_.pixels().data() + std::size_t(y) * std::size_t(width_);
    // Adding half the divisor rounds to the nearest grey instead of down.
    for (std::size_t x = 0; x < sums.size(); ++x) row[x] = std::uint8_t((sums[x] + area / 2) / area);
}

Raster LineScaler::finish() {
    return std::move(out_);
}

} // namespace quillop
