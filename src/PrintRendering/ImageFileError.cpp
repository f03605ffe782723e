#include "PrintRendering/ImageFileError.h"

namespace quillop {

// Only for diagnostics: users see the texts that each caller gives these errors.
const char* ImageImportError::what() const noexcept {
    switch (kind_) {
    case Kind::tooTall:
        return "picture too tall";
    case Kind::tooLarge:
        return "picture too large";
    case Kind::unreadable:
        break;
    }
    return "picture unreadable";
}

} // namespace quillop
