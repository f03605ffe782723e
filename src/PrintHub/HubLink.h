#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// A hub link opened on this Mac: quillop://link?code=…&hub=…. It carries a one-time code, so it is never
// written to any output.
struct HubLink {
    // The hub's base address, as hubBaseURL made it.
    std::string hub;
    // Never empty.
    std::string code;

    // None when the text is not a valid link.
    static std::optional<HubLink> parse(std::string_view url);

    bool operator==(const HubLink&) const = default;
};

// A hub's base address from its text: https, or plain http for a hub on this machine only; no user part,
// query or fragment; trailing slashes of the path removed. None when the text is not a valid hub address.
std::optional<std::string> hubBaseURL(std::string_view text);

// True for the three host names under which a hub or broker may be reached without TLS.
bool isLoopbackHost(std::string_view host);

} // namespace quillop
