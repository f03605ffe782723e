#pragma once

namespace quillop {

// How one row goes out in writes no longer than the link allows: as evenly as whole writes permit, every write
// but possibly the last `size` bytes long. A 48-byte row with a 20-byte limit goes as three writes of 16.
struct RowWrites {
    int count;
    int size;

    // `rowLength` and `maximumWriteLength` are at least 1.
    static RowWrites split(int rowLength, int maximumWriteLength);
};

} // namespace quillop
