#include "PrinterBluetooth/PeripheralAddress.h"

#include <cstdio>

namespace quillop {

namespace {
// The address goes first, least significant byte first, so that the first eight characters of the identifier
// (which name a printer in log lines and status texts) tell apart printers of one maker, whose addresses share
// their first three bytes. The rest is a fixed marker: 0x8000 puts version 8 (vendor-defined) in place, 0x80 the
// RFC 4122 variant, and "Quillop" in ASCII follows.
constexpr std::uint16_t markerData3 = 0x8000;
constexpr std::array<std::uint8_t, 8> markerData4{0x80, 'Q', 'u', 'i', 'l', 'l', 'o', 'p'};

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
    const std::uint32_t data1 = std::uint32_t(address[5]) << 24 | std::uint32_t(address[4]) << 16 |
                                std::uint32_t(address[3]) << 8 | address[2];
    const std::uint16_t data2 = std::uint16_t(address[1] << 8 | address[0]);
    return QUuid(data1, data2, markerData3, markerData4[0], markerData4[1], markerData4[2], markerData4[3],
                 markerData4[4], markerData4[5], markerData4[6], markerData4[7]);
}

std::optional<BluetoothAddress> addressOfPeripheral(const QUuid& identifier) {
    if (identifier.data3 != markerData3) return std::nullopt;
    for (std::size_t i = 0; i < markerData4.size(); ++i)
        if (identifier.data4[i] != markerData4[i]) return std::nullopt;
    return BluetoothAddress{std::uint8_t(identifier.data2), std::uint8_t(identifier.data2 >> 8),
                            std::uint8_t(identifier.data1), std::uint8_t(identifier.data1 >> 8),
                            std::uint8_t(identifier.data1 >> 16), std::uint8_t(identifier.data1 >> 24)};
}

} // namespace quillop
