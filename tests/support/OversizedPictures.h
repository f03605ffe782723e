#pragma once

// Pictures larger than may be decoded, made small: a real PNG of any size written row by row (a white 1-bit
// greyscale picture deflates to a thousandth of its rows), and a real JPEG whose frame header claims a size it
// does not have; and one as large as it is, stored uncompressed. The tests of every door a picture comes in by use
// them.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace quillop::test {

// A valid greyscale PNG of `width` × `height` pixels of `bits` each, deflated at `level` (0 stores the rows as
// they are), each row's bytes made by `fill` as libpng takes them.
inline QByteArray greyPng(int width, int height, int bits, int level,
                          const std::function<void(std::vector<png_byte>& row, int y)>& fill) {
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<QByteArray*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), qsizetype(length));
        },
        [](png_structp) {});
    png_set_compression_level(png, level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bits, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>((std::int64_t(width) * bits + 7) / 8));
    for (int y = 0; y < height; ++y) {
        fill(row, y);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A valid PNG of `width` × `height` white pixels, one bit each.
inline QByteArray largeWhitePng(int width, int height) {
    return greyPng(width, height, 1, 9,
                   [](std::vector<png_byte>& row, int) { std::fill(row.begin(), row.end(), 0xFF); });
}

// A valid PNG of `width` × `height` grey pixels, one byte each, stored without compression: a file of as many
// bytes as pixels, as large as its picture.
inline QByteArray storedGreyPng(int width, int height) {
    return greyPng(width, height, 8, 0, [](std::vector<png_byte>& row, int y) {
        for (std::size_t x = 0; x < row.size(); ++x) row[x] = png_byte((x + std::size_t(y)) & 0xFF);
    });
}

// A small real JPEG whose frame header says it is `width` × `height` (at most 65535 each).
inline QByteArray jpegClaiming(int width, int height) {
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "JPEG");
    // The baseline frame header: FF C0, its length (2 bytes), the precision (1), then height and width.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0) return {};
    const auto put = [&](qsizetype at, int value) {
        jpeg[at] = char((value >> 8) & 0xFF);
        jpeg[at + 1] = char(value & 0xFF);
    };
    put(sof + 5, height);
    put(sof + 7, width);
    return jpeg;
}

} // namespace quillop::test
