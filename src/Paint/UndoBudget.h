#pragma once

#include "Paint/Snapshot.h"

#include <cstdint>
#include <span>

namespace quillop {

// Undo keeps at most this many bytes of pictures in its stacks while it holds two or more snapshots: about
// sixteen versions of the tallest document.
inline constexpr std::int64_t undoByteBudget = 50'331'648;

// The bytes the undo stacks hold, each picture counted once: a document once per docID, and a selection's
// image and mask once per shared buffer (a floating paste has no size limit, and every content command on it
// makes a new image while the document stays the same).
std::int64_t undoBytes(std::span<const Snapshot> past, std::span<const Snapshot> future);

} // namespace quillop
