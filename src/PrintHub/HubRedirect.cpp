/*
 * Judges where a hub request may be redirected and works out the hub's new address after a move.
 * Both functions compare split URLs and refuse with nullopt when one cannot be split.
 */
#include "PrintHub/HubRedirect.h"

#include "PrintHub/HubURL.h"

#include <algorithm>
#include <cctype>

namespace quillop {

namespace {
std::string lowered(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
} // namespace

std::optional<HubRequest> permanentRedirect(const HubRequest& first, const HubRequest& proposed, int status) {
    if (status != 301 && status != 308) return std::nullopt;
    auto from = HubURL::split(first.url);
    auto to = HubURL::split(proposed.url);
    if (!from || !to) return std::nullopt;
    // A hub on plain http never follows a redirect, and nothing is followed down to plain http.
    if (from->scheme != "https" || to->scheme != "https") return std::nullopt;
    // Host and port may differ, since that is the move itself; the endpoint may not.
    if (from->path != to->path || from->query != to->query) return std::nullopt;
    if (first.method != proposed.method) return std::nullopt;
    HubRequest followed = proposed;
    // Taken from the first request whatever the proposed one carries; nullopt removes the header.
    followed.setHeader("Authorization", first.header("Authorization"));
    return followed;
}

std::optional<std::string> movedHubAddress(const std::optional<std::string>& answered, const std::string& hub) {
    if (!answered) return std::nullopt;
    auto at = HubURL::split(*answered);
    if (!at || at->scheme != "https" || !at->host) return std::nullopt;
    auto base = HubURL::split(hub);
    // Lowered on both sides, so a difference in case alone is no move.
    const std::string newHost = lowered(*at->host);
    if (base && base->host && lowered(*base->host) == newHost && base->port == at->port) return std::nullopt;
    if (!base) return std::nullopt;
    // The hub's own path stays; the answering URL's path belongs to the endpoint, not to the base
    // address.
    base->scheme = "https";
    base->host = newHost;
    base->port = at->port;
    return base->text();
}

} // namespace quillop
