/*
 * Converts identifiers between 16-bit numbers, text and full UUIDs. The full UUID is what is
 * stored, so both spellings of one identifier compare equal, and the short form is worked out
 * again on demand.
 */
#include "PrinterBluetooth/GattUUID.h"

#include "PrinterProtocol/UUIDText.h"

#include <cctype>
#include <cstdio>

namespace quillop {

namespace {
// 0000xxxx-0000-1000-8000-00805F9B34FB: the Bluetooth base UUID with the 16-bit value in the first group.
QUuid onBase(std::uint32_t value) {
    return QUuid(value, 0x0000, 0x1000, 0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB);
}
} // namespace

GattUUID GattUUID::short16(std::uint16_t value) {
    return GattUUID(onBase(value));
}

std::optional<GattUUID> GattUUID::fromText(std::string_view text) {
    if (text.size() == 4) {
        std::uint16_t value = 0;
        for (char c : text) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
            // Shifts in one digit at a time: "AE30" gives 10, 174, 2787 and then 44592, which is
            // 0xAE30.
            value = std::uint16_t(value * 16 + digit);
        }
        return short16(value);
    }
    if (auto uuid = uuidFromText(text)) return GattUUID(*uuid);
    return std::nullopt;
}

std::optional<std::uint16_t> GattUUID::shortValue() const {
    // A larger first group would lose its upper half in the cast below.
    if (uuid_.data1 > 0xFFFF) return std::nullopt;
    // Rebuilding the UUID from its first group compares all the other groups with the base at
    // once.
    if (onBase(uuid_.data1) != uuid_) return std::nullopt;
    return std::uint16_t(uuid_.data1);
}

std::string GattUUID::text() const {
    if (auto value = shortValue()) {
        char buffer[5];
        std::snprintf(buffer, sizeof buffer, "%04X", unsigned(*value));
        return buffer;
    }
    return uuid_.toString(QUuid::WithoutBraces).toStdString();
}

} // namespace quillop
