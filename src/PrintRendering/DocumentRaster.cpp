#include "PrintRendering/DocumentRaster.h"

#include "PrintRendering/ImageFile.h"
#include "PrintRendering/LineScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace quillop::DocumentPages {

std::span<const std::uint8_t> ByteReader::take(std::size_t n) {
    if (n > remaining()) throw DecodingError::endsEarly();
    auto out = bytes_.subspan(position_, n);
    position_ += n;
    return out;
}

std::uint32_t ByteReader::uint32() {
    auto b = take(4);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]);
}

std::uint8_t grey(std::span<const std::uint8_t> pixel, std::uint32_t bitsPerColor, bool inverted) {
    // Of 16-bit samples only the high byte counts.
    const std::size_t step = bitsPerColor / 8;
    const std::size_t samples = (pixel.size() + step - 1) / step;
    int value = pixel[0];
    if (samples >= 3) value = (299 * pixel[0] + 587 * pixel[step] + 114 * pixel[2 * step]) / 1000;
    return std::uint8_t(inverted ? 255 - value : value);
}

namespace {

// Where the lines of a page go: its rows at the paper's width, copied or scaled.
class PageRows {
public:
    PageRows(const RasterPageHeader& header, int width) : sourceWidth_(int(header.width)), width_(width) {
        if (std::abs(int(header.width) - width) <= 2) {
            copied_.emplace(width, int(header.height));
            return;
        }
        const std::int64_t rows =
            std::max<std::int64_t>(1, std::llround(double(header.height) * width / double(header.width)));
        if (rows > ImageFile::maxRows) throw DecodingError::cannotScale(header.width, header.height);
        scaled_.emplace(int(header.width), int(header.height), width, int(rows));
    }

    int rows() const { return copied_ ? copied_->height() : scaled_->finishedHeight(); }

    void add(const std::uint8_t* line, std::int64_t count) {
        if (scaled_) return scaled_->add(line, count);
        // Extra columns on the right are cut off, missing ones stay white.
        const std::size_t kept = std::size_t(std::min(sourceWidth_, width_));
        for (; count > 0 && next_ < copied_->height(); --count, ++next_)
            std::memcpy(copied_->pixels().data() + std::size_t(next_) * std::size_t(width_), line, kept);
    }

    Raster finish() { return copied_ ? std::move(*copied_) : scaled_->finish(); }

private:
    int sourceWidth_;
    int width_;
    std::optional<Raster> copied_;
    int next_ = 0;
    std::optional<LineScaler> scaled_;
};

} // namespace

Raster rasterPage(ByteReader& reader, const RasterPageHeader& header, int width, PageBudget& budget) {
    const std::uint32_t pageWidth = header.width;
    const std::uint32_t height = header.height;
    if (pageWidth < 1 || pageWidth > 20000 || height < 1 || height > 40000 || header.bitsPerPixel < 8 ||
        header.bitsPerPixel > 71 || (header.bitsPerColor != 8 && header.bitsPerColor != 16))
        throw DecodingError::unsupportedPage(pageWidth, height, header.bitsPerPixel);
    // Within the limits a page could still hold 800 million pixels, each of which costs time to decode.
    if (std::uint64_t(pageWidth) * height > maxPagePixels) throw DecodingError::cannotScale(pageWidth, height);
    PageRows rows(header, width);
    budget.startPage(rows.rows());

    const std::size_t pixelBytes = header.bitsPerPixel / 8;
    const std::uint8_t blank = header.inverted ? 0 : 255;
    // The line keeps its contents from one line group to the next, as the format expects.
    std::vector<std::uint8_t> line(std::size_t(pageWidth) * pixelBytes, blank);
    std::vector<std::uint8_t> greyLine(pageWidth);

    std::uint32_t row = 0;
    while (row < height) {
        budget.check();
        const std::uint32_t repeat = reader.byte();
        std::uint32_t x = 0;
        while (x < pageWidth) {
            const std::uint8_t run = reader.byte();
            if (run <= 127) {
                auto pixel = reader.take(pixelBytes);
                for (std::uint32_t i = 0; i <= run && x < pageWidth; ++i, ++x)
                    std::memcpy(&line[std::size_t(x) * pixelBytes], pixel.data(), pixelBytes);
            } else if (run == 128) {
                std::fill(line.begin() + std::ptrdiff_t(std::size_t(x) * pixelBytes), line.end(), blank);
                x = pageWidth;
            } else {
                // Literal pixels past the end of the line are read and dropped.
                const std::uint32_t count = 257 - run;
                auto pixels = reader.take(std::size_t(count) * pixelBytes);
                const std::uint32_t kept = std::min(count, pageWidth - x);
                std::memcpy(&line[std::size_t(x) * pixelBytes], pixels.data(), std::size_t(kept) * pixelBytes);
                x += count;
            }
        }
        for (std::uint32_t i = 0; i < pageWidth; ++i)
            greyLine[i] = grey(std::span(line).subspan(std::size_t(i) * pixelBytes, pixelBytes), header.bitsPerColor,
                               header.inverted);
        // The line stands for its repeat count plus one rows; the page ends as soon as its height is filled.
        const std::uint32_t rowsOfLine = std::min(repeat + 1, height - row);
        rows.add(greyLine.data(), rowsOfLine);
        row += rowsOfLine;
    }
    return rows.finish();
}

} // namespace quillop::DocumentPages
