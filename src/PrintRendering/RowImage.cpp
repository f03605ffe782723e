#include "PrintRendering/RowImage.h"

#include "PrintRendering/ImageFile.h"
#include "PrintRendering/RowImagePng.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <limits>

namespace quillop::RowImage {

namespace {
// The threshold at which a stored picture's pixels become black dots.
constexpr std::uint8_t readThreshold = 128;

// The row picture's bytes, one contiguous buffer reserved at its final size; none when its size cannot be
// represented.
struct Picture {
    std::vector<std::uint8_t> bytes;
    std::uint32_t width;
    std::uint32_t height;
    std::size_t stride;
};

std::optional<Picture> picture(std::span<const Scanline> rows, int scale) {
    if (rows.empty() || scale < 1) return std::nullopt;
    const std::uint64_t s = std::uint64_t(scale);
    const std::uint64_t stride = std::uint64_t(Scanline::byteCount) * s;
    const std::uint64_t height = std::uint64_t(rows.size()) * s;
    // QImage and PNG both stop at 2^31 − 1 in each direction, and QImage at 2^31 − 1 bytes in all.
    constexpr std::uint64_t limit = std::uint64_t(std::numeric_limits<std::int32_t>::max());
    if (stride * 8 > limit || height > limit || stride * height > limit) return std::nullopt;

    Picture out{{}, std::uint32_t(stride * 8), std::uint32_t(height), std::size_t(stride)};
    out.bytes.reserve(std::size_t(stride * height));
    std::vector<std::uint8_t> line(out.stride);
    const auto& reversal = bitReversal();
    for (const Scanline& row : rows) {
        // Printer rows hold dot 0 in the least significant bit and 1 for black; the picture holds its
        // leftmost pixel in the most significant bit and 0 for black.
        if (scale == 1) {
            for (int i = 0; i < Scanline::byteCount; ++i)
                line[std::size_t(i)] = std::uint8_t(~reversal[row.bytes()[i]]);
        } else {
            std::fill(line.begin(), line.end(), 0);
            for (int dot = 0; dot < Scanline::width; ++dot) {
                if (row.dot(dot)) continue; // black dots stay 0
                for (std::uint64_t k = 0; k < s; ++k) {
                    std::uint64_t bit = std::uint64_t(dot) * s + k;
                    line[std::size_t(bit / 8)] |= std::uint8_t(0x80u >> (bit % 8));
                }
            }
        }
        for (int k = 0; k < scale; ++k) out.bytes.insert(out.bytes.end(), line.begin(), line.end());
    }
    return out;
}
} // namespace

const std::array<std::uint8_t, 256>& bitReversal() {
    // A function-local static is initialised once, safely, on first use from any thread.
    static const std::array<std::uint8_t, 256> table = [] {
        std::array<std::uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (i & (1 << bit)) r |= 0x80 >> bit;
            t[std::size_t(i)] = std::uint8_t(r);
        }
        return t;
    }();
    return table;
}

std::optional<QImage> image(std::span<const Scanline> rows, int scale) {
    auto data = picture(rows, scale);
    if (!data) return std::nullopt;
    QImage result(int(data->width), int(data->height), QImage::Format_Mono);
    if (result.isNull()) return std::nullopt;
    result.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (std::uint32_t y = 0; y < data->height; ++y)
        std::memcpy(result.scanLine(int(y)), data->bytes.data() + std::size_t(y) * data->stride, data->stride);
    return result;
}

std::optional<std::vector<std::uint8_t>> png(std::span<const Scanline> rows, int scale) {
    auto data = picture(rows, scale);
    if (!data) return std::nullopt;
    return RowImagePng::encodeGrey1(data->bytes.data(), data->width, data->height, data->stride);
}

std::optional<std::vector<Scanline>> rows(std::span<const std::uint8_t> imageBytes) {
    // Told by its header, before any pixel is decoded: a picture of another width or too tall is no print.
    if (imageBytes.empty() || imageBytes.size() > std::size_t(std::numeric_limits<qsizetype>::max()))
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(imageBytes.data()), qsizetype(imageBytes.size())));
    if (buffer.open(QIODevice::ReadOnly)) {
        QImageReader reader(&buffer);
        QSize declared = reader.size();
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) declared.transpose();
        if (declared.isValid() && (declared.width() != Scanline::width || declared.height() > ImageFile::maxRows))
            return std::nullopt;
    }
    auto decoded = ImageFile::image(imageBytes);
    if (!decoded || decoded->width() != Scanline::width) return std::nullopt;
    try {
        Raster raster = ImageFile::fittedRaster(*decoded, Scanline::width, ImageAlignment::center, ImageRotation::none);
        return raster.rows(readThreshold);
    } catch (const ImageImportError&) {
        return std::nullopt;
    }
}

} // namespace quillop::RowImage
