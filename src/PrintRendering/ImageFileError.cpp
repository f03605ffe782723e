#include "PrintRendering/ImageFileError.h"

namespace quillop {

// Only for diagnostics: users see the texts that each caller gives these errors.
const char* ImageImportError::what() const noexcept {
    return kind_ == Kind::tooTall ? "picture too tall" : "picture unreadable";
}

} // namespace quillop
