#pragma once

#include <cstdint>
#include <exception>

namespace quillop {

// Why a picture cannot become a raster. It carries no text: each caller words it for its own users.
class ImageImportError : public std::exception {
public:
    enum class Kind { tooTall, unreadable };

    // At the requested width the picture would be `rows` tall, more than 65535.
    static ImageImportError tooTall(std::int64_t rows) { return ImageImportError(Kind::tooTall, rows); }
    // Not a picture, or it could not be turned or drawn.
    static ImageImportError unreadable() { return ImageImportError(Kind::unreadable, 0); }

    Kind kind() const { return kind_; }
    // The would-be height, for tooTall.
    std::int64_t rows() const { return rows_; }

    const char* what() const noexcept override;

    bool operator==(const ImageImportError& other) const { return kind_ == other.kind_ && rows_ == other.rows_; }

private:
    ImageImportError(Kind kind, std::int64_t rows) : kind_(kind), rows_(rows) {}
    Kind kind_;
    std::int64_t rows_;
};

} // namespace quillop
