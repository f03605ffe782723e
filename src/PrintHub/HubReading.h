#pragma once

#include "PrinterProtocol/PrinterStatus.h"
#include "PrinterProtocol/PrintheadHeat.h"
#include "Runtime/Time.h"

#include <cstdint>

namespace quillop {

// What the hub is told of a printer's last status. The battery level and the printer's state are not told.
struct HubReading {
    bool paper = true;
    bool lowBattery = false;
    // Printhead temperature in °C.
    std::int64_t temperature = 0;
    bool overheated = false;
    // Age of the reading in whole seconds, never negative.
    std::int64_t secondsAgo = 0;

    // What the application last showed the hub of a printer; a change of it is worth a check-in.
    struct Shown {
        bool outOfPaper = false;
        bool lowBattery = false;
        PrintheadHeat::Range heat = PrintheadHeat::Range::normal;
        bool operator==(const Shown&) const = default;
    };

    // The reading of a status taken at `at`, as of `now`; a reading from the future (a clock change) is
    // 0 seconds old.
    static HubReading from(const PrinterStatus& status, Date at, Date now);

    Shown shown() const;

    bool operator==(const HubReading&) const = default;
};

} // namespace quillop
