#pragma once

#include "PrinterProtocol/MXW01Reply.h"

#include <optional>

namespace quillop {

// The printer's notice that a print ended: on its own, or stopped (out of paper, lid opened).
enum class PrintEnd { finished, stopped };

// A 0xAA reply: stopped when its first payload byte is 0xFF, finished otherwise (an empty payload included);
// none for any other command.
std::optional<PrintEnd> printEndFromReply(const MXW01Reply& reply);

} // namespace quillop
