#pragma once

#include <cstdint>
#include <string>

namespace quillop {

// Where an HTTP server stands, as the Local HTTP settings show it.
struct HTTPServerState {
    enum class Kind { starting, listening, failed, stopped };

    Kind kind = Kind::stopped;
    // The bound port, while listening.
    std::uint16_t port = 0;
    // Why, when failed; shown to the user.
    std::string text;

    static HTTPServerState starting() { return {Kind::starting, 0, {}}; }
    static HTTPServerState listening(std::uint16_t port) { return {Kind::listening, port, {}}; }
    static HTTPServerState failed(std::string text) { return {Kind::failed, 0, std::move(text)}; }
    static HTTPServerState stopped() { return {Kind::stopped, 0, {}}; }

    // "starting", "listening on 8631", "failed: Bad port", "stopped".
    std::string description() const;

    bool operator==(const HTTPServerState&) const = default;
};

} // namespace quillop
