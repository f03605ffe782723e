#pragma once

#include "PrintHub/HubRequest.h"

#include <optional>
#include <string>

namespace quillop {

// Redirects of hub requests are followed only when they are permanent moves of the same endpoint over
// HTTPS: status 301 or 308, the same path, query and method. The request to send then carries the first
// request's "Authorization" (and none when it had none). Every hop of a chain is judged against the first
// request. None when the redirect is refused.
std::optional<HubRequest> permanentRedirect(const HubRequest& first, const HubRequest& proposed, int status);

// The hub's new address when a check-in was answered over HTTPS by another host or port than the hub's:
// the hub's address with the answering host (in lower case) and port. None when it has not moved.
std::optional<std::string> movedHubAddress(const std::optional<std::string>& answered, const std::string& hub);

} // namespace quillop
