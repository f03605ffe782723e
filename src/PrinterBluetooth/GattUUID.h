#pragma once

#include <QUuid>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// A GATT service or characteristic identifier. Printers name theirs by 16-bit numbers ("AE30"), which stand for
// 128-bit UUIDs on the Bluetooth base UUID; BlueZ reports the full form ("0000ae30-0000-1000-8000-00805f9b34fb").
// Both forms of one identifier compare equal.
class GattUUID {
public:
    // The 16-bit identifier on the Bluetooth base UUID.
    static GattUUID short16(std::uint16_t value);
    // Four hexadecimal digits ("AE30") or the 36-character form, in either letter case; none for anything else.
    static std::optional<GattUUID> fromText(std::string_view text);

    const QUuid& uuid() const { return uuid_; }
    // The 16-bit number when the identifier lies on the base UUID.
    std::optional<std::uint16_t> shortValue() const;
    // "AE30" for a 16-bit identifier, the lower-case 36-character form otherwise.
    std::string text() const;

    bool operator==(const GattUUID&) const = default;

private:
    explicit GattUUID(QUuid uuid) : uuid_(uuid) {}
    QUuid uuid_;
};

// The identifiers of the MXW01's one service and its three characteristics.
namespace MXW01Gatt {
// The printer's service.
inline const GattUUID service = GattUUID::short16(0xAE30);
// Commands, written without response.
inline const GattUUID commands = GattUUID::short16(0xAE01);
// Replies and notices from the printer, by notification.
inline const GattUUID notifications = GattUUID::short16(0xAE02);
// Bitmap rows, written without response.
inline const GattUUID rows = GattUUID::short16(0xAE03);
} // namespace MXW01Gatt

} // namespace quillop
