#pragma once

// Stand-ins for the hub link's keyring, the person's answer to a link and a slow network, shared by the model's hub
// tests and the hub's settings page under X.

#include "PrintHub/HubTransport.h"
#include "Quillop/Hub/HubLinkConfirmation.h"
#include "Quillop/Hub/HubTokens.h"
#include "Runtime/Clock.h"

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillop::test {

// The keyring as a map; it notes every call in order and can refuse to store.
class MemoryTokens final : public HubTokens {
public:
    QCoro::Task<std::optional<std::string>> readHubToken(std::string hub) override {
        calls.push_back("read " + hub);
        const auto found = items.find(hub);
        co_return found == items.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    QCoro::Task<bool> storeHubToken(std::string token, std::string hub) override {
        calls.push_back("store " + hub);
        // Like the keyring: the old item goes first, then the add may fail.
        items.erase(hub);
        if (refuseStore) co_return false;
        items[hub] = token;
        co_return true;
    }
    QCoro::Task<void> deleteHubToken(std::string hub) override {
        calls.push_back("delete " + hub);
        items.erase(hub);
        co_return;
    }
    std::map<std::string, std::string> items;
    std::vector<std::string> calls;
    bool refuseStore = false;
};

// Answers every link the same way and remembers the hosts it was asked about.
class Answering final : public HubLinkConfirmation {
public:
    QCoro::Task<bool> confirmLink(std::string newHost, std::optional<std::string> currentHost) override {
        asked.emplace_back(newHost, currentHost);
        co_return answer;
    }
    bool answer = true;
    std::vector<std::pair<std::string, std::optional<std::string>>> asked;
};

// Holds the requests to one path of one hub (the check-ins, unless told otherwise) back for a while on the
// clock, so that they end after the agent was replaced, or while the test looks at what shows meanwhile.
class SlowChecks final : public HubTransport {
public:
    SlowChecks(Clock& clock, std::shared_ptr<HubTransport> inner) : clock_(clock), inner_(std::move(inner)) {}
    QCoro::Task<HubResponse> send(HubRequest request) override {
        if (request.url.ends_with("/check")) ++checksSent;
        if (!slowHub.empty() && request.url.starts_with(slowHub) && request.url.ends_with(slowPath)) {
            const bool slept = co_await clock_.sleep(delay);
            (void)slept;
        }
        HubResponse response = co_await inner_->send(std::move(request));
        co_return response;
    }
    std::string slowHub;
    // The end of the addresses held back: "/check" for the check-ins, "/api/device" for the unlink.
    std::string slowPath = "/check";
    Duration delay = seconds(20);
    // Check-ins handed to the network so far.
    int checksSent = 0;

private:
    Clock& clock_;
    std::shared_ptr<HubTransport> inner_;
};

} // namespace quillop::test
