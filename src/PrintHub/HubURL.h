#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillop {

// A URL taken apart the way the hub's rules need it: every part kept exactly as written, in its
// percent-encoded form. QUrl lower-cases schemes and hosts, which would hide differences that the hub's
// address and redirect rules are meant to see.
struct HubURL {
    std::optional<std::string> scheme;
    // The user part before "@", when the URL has an authority with one.
    std::optional<std::string> user;
    // The host without the brackets of an IPv6 literal; none when the URL has no authority.
    std::optional<std::string> host;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // Splits an absolute URL or a relative reference. None when the text breaks the URL syntax (characters
    // outside it, a bad percent escape, a port that is not a number from 0 to 65535).
    static std::optional<HubURL> split(std::string_view text);

    // The URL written out again.
    std::string text() const;

    // The query's items, names and values percent-decoded; an item without "=" has no value. None when the
    // URL has no query.
    using QueryItem = std::pair<std::string, std::optional<std::string>>;
    std::optional<std::vector<QueryItem>> queryItems() const;

    bool operator==(const HubURL&) const = default;
};

// Percent-decodes text that HubURL::split accepted.
std::string percentDecoded(std::string_view text);

// Percent-encodes text as one path segment: everything but letters, digits, "-", "_" and "~", so that no
// text can add a segment, climb out of one ("." and "..") or start a query.
std::string percentEncodedSegment(std::string_view text);

} // namespace quillop
