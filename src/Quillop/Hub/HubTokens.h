#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace quillop {

// Where the hub's bearer token lives: one item per hub address. The application's store is the keyring;
// tests put a store of their own in its place. No call ever hangs: each gives up after its time-out and
// answers as if the keyring had refused.
class HubTokens {
public:
    virtual ~HubTokens() = default;

    // The token kept for `hub` (the address's exact text), or none: no item, no keyring, a refusal or a time-out.
    virtual QCoro::Task<std::optional<std::string>> readHubToken(std::string hub) = 0;
    // Replaces the item of `hub` by one holding `token`; true exactly when the new item was added.
    virtual QCoro::Task<bool> storeHubToken(std::string token, std::string hub) = 0;
    // Removes the item of `hub`; a missing item or a failure is not reported.
    virtual QCoro::Task<void> deleteHubToken(std::string hub) = 0;
};

} // namespace quillop
