#include "PrintRendering/RowImagePng.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace quillop::RowImagePng {

namespace {
void appendBytes(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        // An exception must not unwind through libpng's C frames; its own error path longjmps instead.
        png_error(png, "out of memory");
    }
}

void noFlush(png_structp) {}

// The library's warnings would go to stderr; nothing here can act on them.
void ignoreWarning(png_structp, png_const_charp) {}

// Kept free of objects with destructors: libpng reports errors by longjmp back into this frame.
bool write(std::vector<std::uint8_t>& out, const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
           std::size_t stride) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Every setting that shapes the compressed bytes is fixed, none left to the library's defaults.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 8);
    png_set_compression_strategy(png, 0 /* Z_DEFAULT_STRATEGY */);
    png_set_compression_window_bits(png, 15);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, pixels + std::size_t(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

std::optional<std::vector<std::uint8_t>> encodeGrey1(const std::uint8_t* pixels, std::uint32_t width,
                                                     std::uint32_t height, std::size_t stride) {
    std::vector<std::uint8_t> out;
    if (!write(out, pixels, width, height, stride)) return std::nullopt;
    return out;
}

} // namespace quillop::RowImagePng
