#include "PrintHistory/Pin.h"

#include "PrintHistory/UuidText.h"

namespace quillop {

std::string Pin::pngName() const {
    return uuidText(id) + ".png";
}

} // namespace quillop
