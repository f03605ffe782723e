/*
 * Turns commands into frames: packet() picks the command byte by kind and lays out the stored
 * value and mode as payload. In the other direction, printModeFromRaw accepts only bytes that
 * match a known mode.
 */
#include "PrinterProtocol/MXW01Command.h"

#include <algorithm>

namespace quillop {

std::optional<MXW01Command::PrintMode> MXW01Command::printModeFromRaw(std::uint8_t raw) {
    if (raw == std::uint8_t(PrintMode::monochrome)) return PrintMode::monochrome;
    if (raw == std::uint8_t(PrintMode::grayscale)) return PrintMode::grayscale;
    return std::nullopt;
}

namespace {
std::uint8_t low(std::uint16_t v) {
    return std::uint8_t(v & 0xFF);
}
std::uint8_t high(std::uint16_t v) {
    return std::uint8_t(v >> 8);
}
} // namespace

Packet MXW01Command::packet() const {
    switch (kind_) {
    case Kind::getStatus:
        return Packet(ID::getStatus, {0x00});
    case Kind::printIntensity:
        return Packet(ID::printIntensity, {std::uint8_t(std::min<std::uint16_t>(value_, 100))});
    case Kind::ejectPaper:
        // Line counts go low byte first: 300 is 0x012C and is sent as 0x2C, 0x01.
        return Packet(ID::ejectPaper, {low(value_), high(value_)});
    case Kind::print:
        return Packet(ID::print, {low(value_), high(value_), 0x30, std::uint8_t(mode_)});
    case Kind::flush:
        return Packet(ID::flush, {0x00});
    case Kind::cancel:
        return Packet(ID::cancel, {0x00});
    case Kind::getVersion:
        return Packet(ID::getVersion, {0x00});
    }
    // Every listed kind returns above; this gives the function a result for any other value.
    return Packet(ID::getStatus, {0x00});
}

} // namespace quillop
