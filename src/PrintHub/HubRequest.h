#pragma once

#include "Runtime/Time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillop {

using HubBytes = std::vector<std::uint8_t>;

// One HTTP request to the hub, complete: what a transport sends.
struct HubRequest {
    std::string method;
    // Absolute and percent-encoded.
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<HubBytes> body;
    // A request that stays idle this long fails.
    Duration timeout = seconds(30);

    // The first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
    // Replaces every header of that name by one with this value, or removes them all when given none.
    void setHeader(std::string_view name, std::optional<std::string> value);

    bool operator==(const HubRequest&) const = default;
};

// The hub's answer as the transport got it.
struct HubResponse {
    int status = 0;
    HubBytes body;
    // The URL that finally answered, after the redirects that were followed.
    std::optional<std::string> url;
};

} // namespace quillop
