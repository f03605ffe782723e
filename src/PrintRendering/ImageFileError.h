#pragma once

#include <cstdint>
#include <exception>

namespace quillop {

// Why a picture cannot become a raster. It carries no text: each caller words it for its own users.
class ImageImportError : public std::exception {
public:
    enum class Kind { tooTall, tooLarge, unreadable };

    // At the requested width the picture would be `rows` tall, more than 65535.
    static ImageImportError tooTall(std::int64_t rows) { return ImageImportError(Kind::tooTall, rows, 0, 0); }
    // A picture, but of more pixels than may be decoded: `width` × `height` as its file says.
    static ImageImportError tooLarge(std::int64_t width, std::int64_t height) {
        return ImageImportError(Kind::tooLarge, 0, width, height);
    }
    // Not a picture, or it could not be turned or drawn.
    static ImageImportError unreadable() { return ImageImportError(Kind::unreadable, 0, 0, 0); }

    Kind kind() const { return kind_; }
    // The would-be height, for tooTall.
    std::int64_t rows() const { return rows_; }
    // The picture's size in pixels, for tooLarge.
    std::int64_t width() const { return width_; }
    std::int64_t height() const { return height_; }

    const char* what() const noexcept override;

    bool operator==(const ImageImportError& other) const {
        return kind_ == other.kind_ && rows_ == other.rows_ && width_ == other.width_ && height_ == other.height_;
    }

private:
    ImageImportError(Kind kind, std::int64_t rows, std::int64_t width, std::int64_t height)
        : kind_(kind), rows_(rows), width_(width), height_(height) {}
    Kind kind_;
    std::int64_t rows_;
    std::int64_t width_;
    std::int64_t height_;
};

} // namespace quillop
