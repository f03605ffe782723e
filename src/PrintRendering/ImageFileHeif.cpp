/*
 * Recognises HEIF bytes and decodes their primary image through libheif into a QImage that owns
 * its pixels. The size is checked against the reader's limit before decoding and again on the
 * decoded image, whose rows are then copied out. Each libheif object is held by a unique_ptr, so
 * an early return releases whatever was obtained, and any failed step gives no picture.
 */
#include "PrintRendering/ImageFileHeif.h"

#include <QImageReader>

#include <libheif/heif.h>

#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace quillop::ImageFileHeif {

namespace {
struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
    void operator()(heif_image* i) const { heif_image_release(i); }
};

void initialiseOnce() {
    // Loads libheif's decoder plugins; reference counted by libheif and never undone, so it stays valid for
    // every thread for the life of the process.
    static std::once_flag once;
    std::call_once(once, [] { heif_init(nullptr); });
}

// The same budget as Qt's own decoders: the decoded picture must fit the reader's allocation limit.
bool withinAllocationLimit(int width, int height) {
    // Refusing these first keeps a negative size from becoming a huge unsigned one below.
    if (width <= 0 || height <= 0) return false;
    // Four bytes a pixel are counted even without alpha: 8000 × 6000 comes to 192,000,000 bytes,
    // about 183 MiB. A limit of 0 means none.
    std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * 4;
    int limitMiB = QImageReader::allocationLimit();
    return limitMiB <= 0 || bytes <= std::uint64_t(limitMiB) * 1024 * 1024;
}
} // namespace

bool recognises(std::span<const std::uint8_t> bytes) {
    // The length is passed to libheif as an int, so one that would not fit is refused before the
    // cast.
    if (bytes.size() < 12 || bytes.size() > std::size_t(std::numeric_limits<int>::max())) return false;
    initialiseOnce();
    return heif_check_filetype(bytes.data(), int(bytes.size())) == heif_filetype_yes_supported;
}

std::optional<QImage> decode(std::span<const std::uint8_t> bytes) {
    initialiseOnce();
    std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context) return std::nullopt;
    // The context keeps reading from the caller's bytes, which must therefore stay alive and
    // unchanged until this function returns.
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr).code !=
        heif_error_Ok)
        return std::nullopt;

    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok) return std::nullopt;
    std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
    if (!withinAllocationLimit(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())))
        return std::nullopt;

    // This choice sets the chroma, the QImage format and the bytes per pixel; all three must agree
    // or the copy misreads the rows.
    bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    heif_image* rawImage = nullptr;
    // Default decoding options apply the file's rotation and mirroring, so the picture comes out upright.
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    std::unique_ptr<heif_image, ImageRelease> decoded(rawImage);

    int width = heif_image_get_width(decoded.get(), heif_channel_interleaved);
    int height = heif_image_get_height(decoded.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
    if (!plane || !withinAllocationLimit(width, height)) return std::nullopt;

    QImage picture(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (picture.isNull()) return std::nullopt;
    std::size_t rowBytes = std::size_t(width) * (alpha ? 4 : 3);
    // A shorter stride would make the copy run beyond its source row.
    if (std::size_t(stride) < rowBytes) return std::nullopt;
    // Rows are copied singly because the two strides may differ: 5 RGB pixels fill 15 bytes, but
    // QImage pads the line to 16.
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), plane + std::size_t(y) * std::size_t(stride), rowBytes);
    return picture;
}

} // namespace quillop::ImageFileHeif
