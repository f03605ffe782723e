/*
 * Decides which hub addresses and link texts are acceptable and brings them to one form. A link's
 * "hub" item goes through hubBaseURL, so it obeys the same rules as an address given directly.
 */
#include "PrintHub/HubLink.h"

#include "PrintHub/HubURL.h"

#include <algorithm>
#include <cctype>

namespace quillop {

bool isLoopbackHost(std::string_view host) {
    return host == "localhost" || host == "127.0.0.1" || host == "::1";
}

std::optional<std::string> hubBaseURL(std::string_view text) {
    auto url = HubURL::split(text);
    if (!url || !url->host || url->host->empty()) return std::nullopt;
    if (url->user || url->query || url->fragment) return std::nullopt;
    // Scheme and host are compared exactly as written: "HTTPS" or "LOCALHOST" do not count.
    const bool secure = url->scheme == "https";
    const bool local = url->scheme == "http" && isLoopbackHost(*url->host);
    if (!secure && !local) return std::nullopt;
    while (url->path.ends_with('/')) url->path.pop_back();
    // The path loses each trailing slash, so "/hub//" becomes "/hub" and "/" becomes empty.
    return url->text();
}

std::optional<HubLink> HubLink::parse(std::string_view text) {
    auto url = HubURL::split(text);
    if (!url || !url->scheme) return std::nullopt;
    std::string scheme = *url->scheme;
    // Only the scheme is matched without regard to case; the host "link" is compared as split()
    // gave it.
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (scheme != "quillop" || url->host != "link") return std::nullopt;
    auto items = url->queryItems();
    if (!items) return std::nullopt;
    auto first = [&](std::string_view name) {
        // When a name occurs twice, the first item counts, even if its value is missing or empty.
        return std::ranges::find_if(*items, [&](const auto& item) { return item.first == name; });
    };
    auto code = first("code");
    if (code == items->end() || !code->second || code->second->empty()) return std::nullopt;
    auto hub = first("hub");
    if (hub == items->end() || !hub->second) return std::nullopt;
    auto base = hubBaseURL(*hub->second);
    if (!base) return std::nullopt;
    return HubLink{*base, *code->second};
}

} // namespace quillop
