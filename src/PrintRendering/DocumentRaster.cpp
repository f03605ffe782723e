#include "PrintRendering/DocumentRaster.h"

#include "PrintRendering/ImageFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

Raster rasterPage(ByteReader& reader, std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                  std::uint32_t bitsPerColor, bool inverted) {
    if (width < 1 || width > 20000 || height < 1 || height > 40000 || bitsPerPixel < 8 || bitsPerPixel > 71 ||
        (bitsPerColor != 8 && bitsPerColor != 16))
        throw DecodingError::unsupportedPage(width, height, bitsPerPixel);
    // Within the limits a page could still ask for 800 MB of grey; it could not be scaled sanely either.
    if (std::uint64_t(width) * height > maxPagePixels) throw DecodingError::cannotScale(width, height);

    const std::size_t pixelBytes = bitsPerPixel / 8;
    const std::uint8_t blank = inverted ? 0 : 255;
    // The line keeps its contents from one line group to the next, as the format expects.
    std::vector<std::uint8_t> line(std::size_t(width) * pixelBytes, blank);
    std::vector<std::uint8_t> greyLine(width);
    // The page grows with the rows actually decoded, so a header alone cannot make it allocate its size.
    std::vector<std::uint8_t> pixels;

    std::uint32_t row = 0;
    while (row < height) {
        const std::uint32_t repeat = reader.byte();
        std::uint32_t x = 0;
        while (x < width) {
            const std::uint8_t run = reader.byte();
            if (run <= 127) {
                auto pixel = reader.take(pixelBytes);
                for (std::uint32_t i = 0; i <= run && x < width; ++i, ++x)
                    std::memcpy(&line[std::size_t(x) * pixelBytes], pixel.data(), pixelBytes);
            } else if (run == 128) {
                std::fill(line.begin() + std::ptrdiff_t(std::size_t(x) * pixelBytes), line.end(), blank);
                x = width;
            } else {
                // Literal pixels past the end of the line are read and dropped.
                const std::uint32_t count = 257 - run;
                auto pixels = reader.take(std::size_t(count) * pixelBytes);
                const std::uint32_t kept = std::min(count, width - x);
                std::memcpy(&line[std::size_t(x) * pixelBytes], pixels.data(), std::size_t(kept) * pixelBytes);
                x += count;
            }
        }
        for (std::uint32_t i = 0; i < width; ++i)
            greyLine[i] =
                grey(std::span(line).subspan(std::size_t(i) * pixelBytes, pixelBytes), bitsPerColor, inverted);
        for (std::uint32_t r = 0; r <= repeat && row < height; ++r, ++row)
            pixels.insert(pixels.end(), greyLine.begin(), greyLine.end());
    }
    return Raster(int(width), int(height), std::move(pixels));
}

Raster fitted(Raster page, int width) {
    if (page.width() == width) return page;
    if (std::abs(page.width() - width) <= 2) {
        Raster out(width, page.height());
        out.draw(page, 0, 0);
        return out;
    }
    QImage image(page.pixels().data(), page.width(), page.height(), page.width(), QImage::Format_Grayscale8);
    try {
        if (image.isNull()) throw ImageImportError::unreadable();
        return ImageFile::scaledRaster(image, width);
    } catch (const ImageImportError&) {
        throw DecodingError::cannotScale(page.width(), page.height());
    }
}

} // namespace quillop::DocumentPages
