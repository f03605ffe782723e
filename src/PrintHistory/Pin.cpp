/*
 * Builds a pin's picture file name from its identifier alone, not its title.
 */
#include "PrintHistory/Pin.h"

#include "PrinterProtocol/UUIDText.h"

namespace quillop {

std::string Pin::pngName() const {
    return uuidText(id) + ".png";
}

} // namespace quillop
