/*
 * Checks that a Bluetooth address survives being turned into a peripheral identifier and back, and
 * that malformed address text is refused.
 */
#include "PrinterBluetooth/PeripheralAddress.h"
#include "PrinterProtocol/UUIDText.h"

#include <gtest/gtest.h>

namespace quillop {
namespace {

TEST(PeripheralAddress, IdentifierCarriesTheAddressBothWays) {
    const auto address = parseBluetoothAddress("c0:ff:ee:00:12:ab");
    ASSERT_TRUE(address);
    EXPECT_EQ(bluetoothAddressText(*address), "C0:FF:EE:00:12:AB");
    const QUuid id = peripheralIdentifier(*address);
    // The top four bits of `data3` hold the UUID version.
    EXPECT_EQ(id.data3 >> 12, 8) << "a vendor-defined (version 8) UUID";
    EXPECT_EQ(addressOfPeripheral(id), address);
    // The address bytes stand in reverse order, so the ending EE:00:12:AB leads the text as
    // AB1200EE.
    EXPECT_EQ(uuidText(id).substr(0, 8), "AB1200EE") << "the short form shows the address's distinctive end";
    EXPECT_NE(peripheralIdentifier(*parseBluetoothAddress("C0:FF:EE:00:12:AC")), id);
    EXPECT_FALSE(addressOfPeripheral(QUuid::createUuid())) << "a UUID from elsewhere names no address";
}

TEST(PeripheralAddress, RejectsMalformedAddresses) {
    for (const char* text :
         {"", "C0:FF:EE:00:12", "C0:FF:EE:00:12:AB:", "C0-FF-EE-00-12-AB", "G0:FF:EE:00:12:AB", "C0:FF:EE:00:12:A"})
        EXPECT_FALSE(parseBluetoothAddress(text)) << text;
}

} // namespace
} // namespace quillop
