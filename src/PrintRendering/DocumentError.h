#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace quillop {

// Why a document cannot be decoded. Its message is what the user (the printing client) is told; every text
// comes from the named constructors here.
class DocumentError : public std::exception {
public:
    enum class Kind { unreadable };

    static DocumentError unreadable(std::string message) { return DocumentError(std::move(message)); }

    static DocumentError notPdf();
    static DocumentError passwordProtected();
    static DocumentError notUrf();
    static DocumentError urfDamaged(const std::string& reason);
    static DocumentError notPwg();
    static DocumentError pwgDamaged(const std::string& reason);
    static DocumentError notImage();
    static DocumentError imageTooTall();
    // A picture of more pixels than may be decoded; every part of the system that takes pictures says it so.
    static DocumentError imageTooLarge(std::int64_t width, std::int64_t height);
    // More pages than one document may have (DocumentPages::maxPages, counted as PageBudget counts them).
    static DocumentError tooManyPages();

    Kind kind() const { return Kind::unreadable; }
    const std::string& message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

    bool operator==(const DocumentError& other) const { return message_ == other.message_; }

private:
    explicit DocumentError(std::string message) : message_(std::move(message)) {}
    std::string message_;
};

class ImageImportError;
// What a document that is a picture says when the picture can't be imported.
DocumentError documentError(const ImageImportError& error);

namespace DocumentPages {
// Why one page of a raster stream (URF or PWG) failed; the stream's reader words it into a DocumentError
// that names the format.
struct DecodingError {
    std::string message;

    static DecodingError endsEarly();
    static DecodingError unsupportedPage(std::int64_t width, std::int64_t height, std::int64_t bitsPerPixel);
    static DecodingError cannotScale(std::int64_t width, std::int64_t height);

    bool operator==(const DecodingError&) const = default;
};
} // namespace DocumentPages

} // namespace quillop
