#pragma once

#include "PrintHub/HubCheck.h"
#include "PrintHub/HubDecision.h"
#include "PrintHub/HubError.h"
#include "PrintHub/HubLinked.h"
#include "PrintHub/HubListedPrinter.h"
#include "PrintHub/HubOutcome.h"
#include "PrintHub/HubTransport.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillop {

// This Mac's side of the hub's API: one asynchronous operation per endpoint, each failing only with a
// HubError. A plain value: it keeps nothing between calls, and every operation works on its own copy.
struct HubClient {
    // The hub's base address (as hubBaseURL makes it): no trailing "/".
    std::string hub;
    // The bearer token; none before this Mac is linked. Never written to any output.
    std::optional<std::string> token;
    std::shared_ptr<HubTransport> transport;

    // What a request gave: the body, and the URL that finally answered.
    struct Sent {
        HubBytes body;
        std::optional<std::string> url;
    };

    // The one request step: builds the request, sends it and maps the status to HubError. Only linking
    // passes an error for status 410.
    QCoro::Task<Sent> send(std::string method, std::string path, std::optional<HubBytes> body = std::nullopt,
                           std::optional<HubError> on410 = std::nullopt) const;

    QCoro::Task<HubCheck> check(std::string appVersion, std::optional<std::vector<HubListedPrinter>> printers) const;
    // The print's PNG.
    QCoro::Task<HubBytes> claim(std::string id) const;
    QCoro::Task<HubBytes> png(std::string id) const;
    QCoro::Task<> report(std::string id, HubOutcome outcome, std::optional<std::string> error) const;
    // How many prints the decision made ready.
    QCoro::Task<std::int64_t> decide(std::string id, HubDecision decision) const;
    QCoro::Task<HubLinked> link(std::string code, std::string name, std::string appVersion,
                                std::optional<std::string> installId) const;
    QCoro::Task<> unlink() const;

    // "api/device/prints/", the print's identifier as one path segment, "/" and `last`.
    static std::string printPath(const std::string& id, const std::string& last);
};

} // namespace quillop
