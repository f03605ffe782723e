/*
 * Checks how GATT identifiers are read and written as text, and how a row's bytes are divided into
 * writes. The tests are independent, share no state and need no printer or link.
 */
#include "PrinterBluetooth/GattUUID.h"
#include "PrinterBluetooth/RowWrites.h"

#include <gtest/gtest.h>

using namespace quillop;

TEST(GattUUID, ShortAndFullFormsAreOneIdentifier) {
    EXPECT_EQ(GattUUID::fromText("AE30"), MXW01Gatt::service);
    EXPECT_EQ(GattUUID::fromText("ae30"), MXW01Gatt::service);
    EXPECT_EQ(GattUUID::fromText("0000ae30-0000-1000-8000-00805f9b34fb"), MXW01Gatt::service);
    EXPECT_EQ(GattUUID::fromText("0000AE01-0000-1000-8000-00805F9B34FB"), MXW01Gatt::commands);
    EXPECT_NE(MXW01Gatt::commands, MXW01Gatt::rows);
    EXPECT_EQ(MXW01Gatt::notifications.text(), "AE02");
    EXPECT_EQ(MXW01Gatt::rows.shortValue(), 0xAE03);

    const auto custom = GattUUID::fromText("6e400001-b5a3-f393-e0a9-e50e24dcca9e");
    ASSERT_TRUE(custom.has_value());
    // An identifier outside the Bluetooth base has no 16-bit form, so its text stays the full one.
    EXPECT_EQ(custom->shortValue(), std::nullopt);
    EXPECT_EQ(custom->text(), "6e400001-b5a3-f393-e0a9-e50e24dcca9e");

    for (const char* bad : {"", "AE3", "AE30X", "GE30", "{0000ae30-0000-1000-8000-00805f9b34fb}"})
        EXPECT_EQ(GattUUID::fromText(bad), std::nullopt) << bad;
}

TEST(RowWrites, SplitsAsEvenlyAsWholeWritesAllow) {
    struct Case {
        int limit;
        int count;
        int size;
    };
    // The count is 48 divided by the limit, rounded up, and the size is an equal share: limit 47
    // gives two writes of 24 rather than 47 and 1.
    for (const Case& c : {Case{48, 1, 48}, Case{182, 1, 48}, Case{30, 2, 24}, Case{20, 3, 16}, Case{17, 3, 16},
                          Case{47, 2, 24}, Case{1, 48, 1}}) {
        const RowWrites writes = RowWrites::split(48, c.limit);
        EXPECT_EQ(writes.count, c.count) << c.limit;
        EXPECT_EQ(writes.size, c.size) << c.limit;
    }
}
