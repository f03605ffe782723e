#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace quillop {

// Asks the user before this computer is linked to a hub: any web page can open a link naming a hub of its
// choosing, and linking to it would leave the hub the user chose. Replaceable, so that tests answer for the
// user.
class HubLinkConfirmation {
public:
    virtual ~HubLinkConfirmation() = default;
    // True when the user agrees to link to `newHost`, leaving `currentHost` when this computer is linked.
    virtual QCoro::Task<bool> confirmLink(std::string newHost, std::optional<std::string> currentHost) = 0;
};

// The application's question: a dialog. Where nothing can ask the user (no screen, no widgets) the answer is no.
class DialogHubLinkConfirmation final : public HubLinkConfirmation {
public:
    QCoro::Task<bool> confirmLink(std::string newHost, std::optional<std::string> currentHost) override;

    // Whether a dialog can be shown to anyone at all.
    static bool canAsk();
    // The dialog's question.
    static std::string question(const std::string& newHost, const std::optional<std::string>& currentHost);
};

} // namespace quillop
