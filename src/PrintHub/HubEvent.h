#pragma once

#include "PrintHub/HubOtherPrinter.h"
#include "PrintHub/HubPrint.h"

#include <variant>
#include <vector>

namespace quillop {

// What the hub agent tells the application.
struct HubEvent {
    // Every print that waits for this Mac's approval, and those of them that were not waiting at the
    // previous successful check-in.
    struct Waiting {
        std::vector<HubPrint> all;
        std::vector<HubPrint> fresh;
        bool operator==(const Waiting&) const = default;
    };
    // A print from the hub that was printed, or only recorded because simulation is on.
    struct Printed {
        HubPrint print;
        bool simulated = false;
        bool operator==(const Printed&) const = default;
    };
    // The printers that the other Macs and boards of the account keep.
    struct OtherPrinters {
        std::vector<HubOtherPrinter> printers;
        bool operator==(const OtherPrinters&) const = default;
    };

    std::variant<Waiting, Printed, OtherPrinters> event;

    bool operator==(const HubEvent&) const = default;
};

} // namespace quillop
