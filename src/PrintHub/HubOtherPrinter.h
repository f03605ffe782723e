#pragma once

#include <string>

namespace quillop {

// A printer that another Mac or board of the same hub account keeps.
struct HubOtherPrinter {
    std::string name;
    // The name of the Mac or board that keeps it.
    std::string on;
    bool board = false;

    bool operator==(const HubOtherPrinter&) const = default;
};

} // namespace quillop
