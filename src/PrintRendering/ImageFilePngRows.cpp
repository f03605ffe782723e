#include "PrintRendering/ImageFilePngRows.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace quillop::ImageFilePngRows {

namespace {

struct Source {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

void readBytes(png_structp png, png_bytep data, std::size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (length > source->bytes.size() - source->position) png_error(png, "the file ends early");
    std::memcpy(data, source->bytes.data() + source->position, length);
    source->position += length;
}

// The library would print its messages to stderr; a damaged file is simply not a picture here.
void quietError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) {}

// Both steps are kept free of objects with destructors: libpng reports errors by longjmp back into them.
bool readHeader(png_structp png, png_infop info, Header* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    header->width = width;
    header->height = height;
    header->interlaced = interlace != PNG_INTERLACE_NONE;
    // Whatever is stored becomes 8-bit RGBA: palettes and small greys expanded, 16 bits cut to their high byte.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == png_size_t(width) * 4;
}

bool readRows(png_structp png, std::uint8_t* buffer, std::uint32_t height,
              const std::function<void(const std::uint8_t*)>* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (std::uint32_t y = 0; y < height; ++y) {
        png_read_row(png, buffer, nullptr);
        (*row)(buffer);
    }
    return true;
}

// Ends the library's state however reading ends, an exception from `row` included.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadState() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

} // namespace

bool read(std::span<const std::uint8_t> bytes, const std::function<bool(const Header&)>& begin,
          const std::function<void(const std::uint8_t* rgba)>& row) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
    ReadState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!state.png) return false;
    state.info = png_create_info_struct(state.png);
    if (!state.info) return false;
    // No picture this reader will ever take is wider than this; the library refuses larger ones itself.
    png_set_user_limits(state.png, 65'535, 1u << 24);
    Source source{bytes};
    png_set_read_fn(state.png, &source, readBytes);

    Header header;
    if (!readHeader(state.png, state.info, &header)) return false;
    if (!begin(header) || header.interlaced) return true;
    std::vector<std::uint8_t> buffer(std::size_t(header.width) * 4);
    return readRows(state.png, buffer.data(), header.height, &row);
}

} // namespace quillop::ImageFilePngRows
