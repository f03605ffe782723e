#pragma once

#include "PrintHub/HubReading.h"

#include <optional>
#include <string>

namespace quillop {

// One printer that this Mac offers to the hub at a check-in.
struct HubListedPrinter {
    std::string id;
    std::string name;
    bool isDefault = false;
    bool isVirtual = false;
    // Never present for a virtual printer.
    std::optional<HubReading> reading;

    HubListedPrinter() = default;
    // Drops the reading of a virtual printer, whatever the caller passed.
    HubListedPrinter(std::string id, std::string name, bool isDefault, bool isVirtual,
                     std::optional<HubReading> reading)
        : id(std::move(id)), name(std::move(name)), isDefault(isDefault), isVirtual(isVirtual),
          reading(isVirtual ? std::nullopt : std::move(reading)) {}

    bool operator==(const HubListedPrinter&) const = default;
};

} // namespace quillop
