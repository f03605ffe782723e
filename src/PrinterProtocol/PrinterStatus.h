#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace quillop {

// What the printer says about itself in its reply to a status request.
struct PrinterStatus {
    enum class State : std::uint8_t { standby = 0, printing = 1, feeding = 2, ejecting = 3 };

    struct Problem {
        enum class Kind { noPaper, overheated, lowBattery, other };

        static Problem noPaper() { return {Kind::noPaper, 0}; }
        static Problem overheated() { return {Kind::overheated, 0}; }
        static Problem lowBattery() { return {Kind::lowBattery, 0}; }
        static Problem other(std::uint8_t code) { return {Kind::other, code}; }

        Kind kind;
        // The printer's code, for other; 0 for the named problems, so they compare by kind alone.
        std::uint8_t code;

        bool operator==(const Problem&) const = default;
    };

    // None when the printer reports a state this program does not know.
    std::optional<State> state;
    // Charge as the printer gives it, shown as a percentage.
    int battery = 0;
    // Printhead temperature in degrees Celsius.
    int temperature = 0;
    std::optional<Problem> problem;

    // Reads the payload of a status reply; none when it is shorter than 8 bytes.
    static std::optional<PrinterStatus> fromPayload(std::span<const std::uint8_t> payload);

    // Reports no paper and is not printing (a status without a known state counts as not printing).
    bool isOutOfPaper() const;

    bool operator==(const PrinterStatus&) const = default;
};

} // namespace quillop
