/*
 * Asks in a dialog whether to link to a hub, and treats everything but a clear Yes as a refusal.
 * The question names the new host and, when there is a link already, the host that would be left.
 */
#include "Quillop/Hub/HubLinkConfirmation.h"

#include "Quillop/Shell/MessageDialog.h"

namespace quillop {

bool DialogHubLinkConfirmation::canAsk() {
    return canShowWindows();
}

std::string DialogHubLinkConfirmation::question(const std::string& newHost,
                                                const std::optional<std::string>& currentHost) {
    std::string text = "Link this computer to the Quillop hub at " + newHost + "?";
    if (currentHost) text += " It will stop taking prints from the hub at " + *currentHost + ".";
    return text;
}

QCoro::Task<bool> DialogHubLinkConfirmation::confirmLink(std::string newHost, std::optional<std::string> currentHost) {
    if (!canAsk()) co_return false;
    auto* box =
        new QMessageBox(QMessageBox::Question, QStringLiteral("Link to the Quillop hub?"),
                        QString::fromStdString(question(newHost, currentHost)), QMessageBox::Yes | QMessageBox::Cancel);
    // Pressing Enter without reading refuses the link, since Cancel is the default.
    box->setDefaultButton(QMessageBox::Cancel);
    const int answer = co_await showMessageBox(box);
    co_return answer == QMessageBox::Yes;
}

} // namespace quillop
