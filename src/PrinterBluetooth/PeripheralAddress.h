#pragma once

#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// A Bluetooth device address, most significant byte first, as BlueZ writes it ("AA:BB:CC:DD:EE:FF").
using BluetoothAddress = std::array<std::uint8_t, 6>;

// Reads "AA:BB:CC:DD:EE:FF" in either letter case; none for anything else.
std::optional<BluetoothAddress> parseBluetoothAddress(std::string_view text);
// Upper-case hexadecimal digits joined by colons.
std::string bluetoothAddressText(const BluetoothAddress& address);

// A peripheral's identifier: a UUID that carries the device's address in its first six bytes (least significant
// first) beside a fixed marker (a version 8 UUID), so that one device keeps one identifier on this computer and
// the address can be read back.
QUuid peripheralIdentifier(const BluetoothAddress& address);
// The address inside an identifier made by peripheralIdentifier; none for any other UUID.
std::optional<BluetoothAddress> addressOfPeripheral(const QUuid& identifier);

} // namespace quillop
