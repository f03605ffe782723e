#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillop {

// The parts of a request target that a request keeps: its path and its query items, both percent-decoded.
struct HTTPTarget {
    std::string path;
    std::map<std::string, std::string> query;

    // Reads a request target as an RFC 3986 URI reference: origin form ("/ipp/print?x=1"), absolute form
    // ("http://host:631/ipp/print") or "*". None when it is not one (a space, a bare "%", "<", a byte above
    // 0x7F...). In the query a "+" reads as a space and "%2B" as a plus sign; the last item of a name wins.
    static std::optional<HTTPTarget> parse(std::string_view target);
};

} // namespace quillop
