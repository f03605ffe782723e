/*
 * Holds the wording of the failures that decoding a document can report. The named constructors of
 * DocumentError all go through unreadable, so errors differ by their message alone, which is also
 * what their equality compares. The texts of DecodingError are fragments without a capital or full
 * stop, fit to follow the colon in the messages for damaged raster data.
 */
#include "PrintRendering/DocumentError.h"

#include "PrintRendering/DocumentPageBudget.h"
#include "PrintRendering/ImageFileError.h"

namespace quillop {

DocumentError DocumentError::notPdf() {
    return unreadable("That isn't a PDF.");
}

DocumentError DocumentError::passwordProtected() {
    return unreadable("The PDF is password-protected.");
}

DocumentError DocumentError::notUrf() {
    return unreadable("That isn't Apple raster (URF).");
}

// The reason is appended as it stands: "it ends early" gives "The Apple raster data is damaged: it
// ends early".
DocumentError DocumentError::urfDamaged(const std::string& reason) {
    return unreadable("The Apple raster data is damaged: " + reason);
}

DocumentError DocumentError::notPwg() {
    return unreadable("That isn't PWG raster.");
}

DocumentError DocumentError::pwgDamaged(const std::string& reason) {
    return unreadable("The PWG raster data is damaged: " + reason);
}

DocumentError DocumentError::notImage() {
    return unreadable("That isn't an image.");
}

DocumentError DocumentError::imageTooTall() {
    return unreadable("The image is too tall.");
}

DocumentError DocumentError::imageTooLarge(std::int64_t width, std::int64_t height) {
    return unreadable("That picture is too large to print (" + std::to_string(width) + " \u00D7 " +
                      std::to_string(height) + " pixels).");
}

// The number comes from the limit that PageBudget enforces, so the message follows when the limit
// changes.
DocumentError DocumentError::tooManyPages() {
    return unreadable("The document is longer than " + std::to_string(DocumentPages::maxPages) + " pages.");
}

// The size is read only for a picture that is too large. Without a default case, compilers can
// warn when a new kind is not handled; whatever leaves the switch is reported as not being an
// image.
DocumentError documentError(const ImageImportError& error) {
    switch (error.kind()) {
    case ImageImportError::Kind::tooTall:
        return DocumentError::imageTooTall();
    case ImageImportError::Kind::tooLarge:
        return DocumentError::imageTooLarge(error.width(), error.height());
    case ImageImportError::Kind::unreadable:
        break;
    }
    return DocumentError::notImage();
}

DocumentPages::DecodingError DocumentPages::DecodingError::endsEarly() {
    return {"it ends early"};
}

DocumentPages::DecodingError DocumentPages::DecodingError::unsupportedPage(std::int64_t width, std::int64_t height,
                                                                           std::int64_t bitsPerPixel) {
    return {"unsupported page: " + std::to_string(width) + "\u00D7" + std::to_string(height) + ", " +
            std::to_string(bitsPerPixel) + " bits per pixel"};
}

DocumentPages::DecodingError DocumentPages::DecodingError::cannotScale(std::int64_t width, std::int64_t height) {
    return {"couldn't scale a " + std::to_string(width) + "\u00D7" + std::to_string(height) + " page"};
}

} // namespace quillop
