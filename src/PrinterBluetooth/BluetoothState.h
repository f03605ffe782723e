#pragma once

#include <string>
#include <utility>

namespace quillop {

// The state of the computer's Bluetooth as the printer manager shows it: the views read it to tell why no
// Bluetooth printer is listed.
struct BluetoothState {
    enum class Kind { unavailable, starting, on };
    Kind kind = Kind::starting;
    // What the user is told, for unavailable.
    std::string text;

    static BluetoothState unavailable(std::string text) { return {Kind::unavailable, std::move(text)}; }
    static BluetoothState starting() { return {Kind::starting, {}}; }
    static BluetoothState on() { return {Kind::on, {}}; }
    bool operator==(const BluetoothState&) const = default;

    static const std::string notAllowedText;
    static const std::string offText;
    static const std::string noLowEnergyText;
};

} // namespace quillop
