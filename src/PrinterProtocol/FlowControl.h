#pragma once

#include "PrinterProtocol/MXW01Reply.h"
#include "Runtime/Time.h"

#include <optional>

namespace quillop {

// The printer's notice about its row buffer.
enum class FlowControl { full, emptied };

// After a `full` notice, row writing stays paused until this long after the notice.
inline constexpr Duration flowControlFullPause = seconds(3);

// A 0xAE reply whose first payload byte is 0x00 (full) or 0x10 (emptied); none for anything else.
std::optional<FlowControl> flowControlFromReply(const MXW01Reply& reply);

} // namespace quillop
