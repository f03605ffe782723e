/*
 * Cuts a row into writes by rounding up twice: 50 bytes at 20 give 69 / 20 = 3, then 52 / 3 = 17.
 */
#include "PrinterBluetooth/RowWrites.h"

#include "Runtime/Contract.h"

namespace quillop {

RowWrites RowWrites::split(int rowLength, int maximumWriteLength) {
    QUILLOP_REQUIRE(rowLength >= 1 && maximumWriteLength >= 1, "rows and writes carry bytes");
    const int count = (rowLength + maximumWriteLength - 1) / maximumWriteLength;
    return {count, (rowLength + count - 1) / count};
}

} // namespace quillop
