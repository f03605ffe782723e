#pragma once

#include "PrintHistory/ScreenGeometry.h"
#include "Runtime/Time.h"

#include <QUuid>

#include <cstdint>
#include <optional>
#include <string>

namespace quillop {

// One print pinned to the desktop as a note.
struct Pin {
    // Names the pin's PNG file.
    QUuid id;
    std::string title;
    std::optional<std::string> sender;
    // When it was pinned, in whole seconds.
    Date date;
    // 384-dot rows of the print.
    std::int64_t rows = 0;
    // The top centre of the pin's panel on the screen.
    ScreenPoint anchor;
    // Quarter turns, 0 to 3.
    std::int64_t turns = 0;

    // The name of the pin's PNG file in the board's folder.
    std::string pngName() const;

    bool operator==(const Pin&) const = default;
};

} // namespace quillop
