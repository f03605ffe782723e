#pragma once

#include <cstdint>

namespace quillop {

// What the hub is told of a printer's last status.
struct HubReading {
    bool paper = true;
    bool lowBattery = false;
    // Printhead temperature in °C.
    std::int64_t temperature = 0;
    bool overheated = false;
    // Age of the reading in whole seconds, never negative.
    std::int64_t secondsAgo = 0;

    bool operator==(const HubReading&) const = default;
};

} // namespace quillop
