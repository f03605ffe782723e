#pragma once

#include "PrinterBluetooth/GattUUID.h"

#include <string>

namespace quillop {

// A service that a peripheral reported. `handle` is the backend's own name for it (a D-Bus object path for
// BlueZ): equal handles name the same object of one peripheral, and the backend finds it again by it.
struct GattService {
    GattUUID uuid;
    std::string handle;

    bool operator==(const GattService&) const = default;
};

// A characteristic of a service, named the same way.
struct GattCharacteristic {
    GattUUID uuid;
    std::string handle;

    bool operator==(const GattCharacteristic&) const = default;
};

// Why a peripheral operation failed, in the words the platform gives the user.
struct PeripheralError {
    std::string description;

    bool operator==(const PeripheralError&) const = default;
};

} // namespace quillop
