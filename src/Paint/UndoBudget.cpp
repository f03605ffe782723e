/*
 * Adds up the picture bytes of both undo stacks, at one byte a dot. The sets of pictures already
 * seen span both stacks, so one shared between past and future counts once.
 */
#include "Paint/UndoBudget.h"

#include <unordered_set>

namespace quillop {

std::int64_t undoBytes(std::span<const Snapshot> past, std::span<const Snapshot> future) {
    std::unordered_set<std::int64_t> docs;
    std::unordered_set<const void*> buffers;
    std::int64_t total = 0;
    const auto countBuffer = [&](const Bitmap& bitmap) {
        // The address of the dots identifies a buffer, so equal pictures in separate buffers count
        // separately.
        if (buffers.insert(&bitmap.bits()).second) total += bitmap.width() * bitmap.height();
    };
    for (const std::span<const Snapshot> stack : {past, future}) {
        for (const Snapshot& snapshot : stack) {
            if (docs.insert(snapshot.docID).second) total += snapshot.doc.width() * snapshot.doc.height();
            if (!snapshot.selection) continue;
            if (snapshot.selection->image) countBuffer(*snapshot.selection->image);
            if (snapshot.selection->mask) countBuffer(*snapshot.selection->mask);
        }
    }
    return total;
}

} // namespace quillop
