#include "PrinterBluetooth/PeripheralAddress.h"

#include <cstdio>

namespace quillop {

namespace {
// "Quil", then "lo": the marker in the first eight bytes; 0x8000 puts version 8 (vendor-defined) and the RFC 4122
// variant in place.
constexpr std::uint32_t markerData1 = 0x5175696C;
constexpr std::uint16_t markerData2 = 0x6C6F;
constexpr std::uint16_t markerData3 = 0x8000;
constexpr std::uint8_t markerVariant = 0x80;
constexpr std::uint8_t markerReserved = 0x00;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<BluetoothAddress> parseBluetoothAddress(std::string_view text) {
    if (text.size() != 17) return std::nullopt;
    BluetoothAddress address{};
    for (std::size_t i = 0; i < address.size(); ++i) {
        const std::size_t at = i * 3;
        if (i > 0 && text[at - 1] != ':') return std::nullopt;
        const int high = hexDigit(text[at]);
        const int low = hexDigit(text[at + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        address[i] = std::uint8_t(high * 16 + low);
    }
    return address;
}

std::string bluetoothAddressText(const BluetoothAddress& address) {
    char buffer[18];
    std::snprintf(buffer, sizeof buffer, "%02X:%02X:%02X:%02X:%02X:%02X", address[0], address[1], address[2],
                  address[3], address[4], address[5]);
    return buffer;
}

QUuid peripheralIdentifier(const BluetoothAddress& address) {
    return QUuid(markerData1, markerData2, markerData3, markerVariant, markerReserved, address[0], address[1],
                 address[2], address[3], address[4], address[5]);
}

std::optional<BluetoothAddress> addressOfPeripheral(const QUuid& identifier) {
    if (identifier.data1 != markerData1 || identifier.data2 != markerData2 || identifier.data3 != markerData3 ||
        identifier.data4[0] != markerVariant || identifier.data4[1] != markerReserved)
        return std::nullopt;
    BluetoothAddress address{};
    for (std::size_t i = 0; i < address.size(); ++i) address[i] = identifier.data4[i + 2];
    return address;
}

} // namespace quillop
