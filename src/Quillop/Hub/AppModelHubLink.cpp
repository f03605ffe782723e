#include "Quillop/Model/AppModel.h"

#include "PrintHub/HubClient.h"
#include "PrintHub/HubError.h"
#include "PrintHub/HubURL.h"

namespace quillop {

namespace {

// The host of a hub address as written, or the whole address when it has none.
std::string hostOf(const std::string& url) {
    const auto split = HubURL::split(url);
    if (split && split->host) return *split->host;
    return url;
}

QCoro::Task<> leaveHub(HubClient client) {
    try {
        co_await client.unlink();
    } catch (...) {
        // The link is removed here all the same.
    }
}

QCoro::Task<> linking(QPointer<AppModel> model, HubLink link) {
    if (!model) co_return;
    try {
        co_await model->completeLink(std::move(link));
    } catch (...) {
        // Every failure is shown in the hub's status.
    }
}

} // namespace

void AppModel::linkHub(const std::string& url) {
    auto link = HubLink::parse(url);
    if (!link) {
        setMessage(Message{"That isn't a link to the Quillop hub, or its hub isn't on HTTPS.", true});
        return;
    }
    setSettingsTab(SettingsTab::hub);
    setTab(Tab::settings);
    openWindow();
    linking(QPointer<AppModel>(this), std::move(*link));
}

QCoro::Task<> AppModel::completeLink(HubLink link) {
    QPointer<AppModel> self(this);
    // A link can come from any web page: the user says whether this computer goes to that hub. A refusal
    // changes nothing.
    std::optional<std::string> currentHost;
    if (hubAccount_) currentHost = hostOf(hubAccount_->hub);
    auto asking = hub_.confirmation->confirmLink(hostOf(link.hub), std::move(currentHost));
    const bool confirmed = co_await asking;
    if (!self || !confirmed) co_return;

    setHubStatus({HubStatus::Linking{}});
    const std::string name = hub_.hostName().value_or("Mac");
    const std::string installId = installIdentifier();
    std::optional<HubLinked> linked;
    std::optional<HubError> failure;
    const HubClient client = hubClient(link.hub, std::nullopt);
    auto answering = client.link(link.code, name, appVersionText(), installId);
    try {
        HubLinked answer = co_await answering;
        linked = std::move(answer);
    } catch (const HubError& error) {
        failure = error;
    }
    if (!self) co_return;
    if (failure) {
        // The previous link, its token and its agent stay as they were.
        setHubStatus({HubStatus::Problem{failure->message()}});
        co_return;
    }

    stopAgent();
    const std::optional<HubAccount> old = hubAccount_;
    const bool otherHub = old && old->hub != link.hub;
    // Read before anything changes: leaving the old hub needs its token.
    std::optional<std::string> oldToken;
    if (otherHub) {
        std::optional<std::string> token = co_await hub_.tokens->readHubToken(old->hub);
        oldToken = std::move(token);
    }
    if (!self) co_return;
    // The new token is kept before the old link is given up, so that a keyring that refuses it leaves the
    // old link as it was. For the same hub the store replaces the one item.
    const bool stored = co_await hub_.tokens->storeHubToken(linked->token, link.hub);
    if (!self) co_return;
    if (!stored) {
        setHubStatus({HubStatus::Problem{"Couldn't keep the hub's token in the Keychain."}});
        if (otherHub) {
            co_await startHub();
            co_return;
        }
        setHubAccount(std::nullopt);
        co_return;
    }
    if (otherHub) {
        if (oldToken) {
            auto leaving = leaveHub(hubClient(old->hub, oldToken));
            co_await leaving;
        }
        if (!self) co_return;
        co_await hub_.tokens->deleteHubToken(old->hub);
        if (!self) co_return;
    }
    // The account's hub is the one the link named, whatever the answer says of itself.
    setHubAccount(HubAccount{link.hub, linked->person});
    setMessage(Message{"Linked to the Quillop hub: prints sent to " + linked->person.name + " come out here.", false});
    co_await startHub();
}

QCoro::Task<> AppModel::unlinkHub() {
    QPointer<AppModel> self(this);
    if (!hubAccount_) co_return;
    const HubAccount account = *hubAccount_;
    const std::optional<std::string> token = co_await hub_.tokens->readHubToken(account.hub);
    if (!self) co_return;
    if (token) {
        auto leaving = leaveHub(hubClient(account.hub, token));
        co_await leaving;
    }
    if (!self) co_return;
    co_await stopHub();
    if (self) setMessage(Message{"Unlinked from the Quillop hub.", false});
}

QCoro::Task<> AppModel::stopHub() {
    QPointer<AppModel> self(this);
    stopAgent();
    setHubOtherPrinters({});
    if (hubAccount_) co_await hub_.tokens->deleteHubToken(hubAccount_->hub);
    if (!self) co_return;
    setHubAccount(std::nullopt);
    setHubStatus({HubStatus::Idle{}});
}

QCoro::Task<> AppModel::hubMoved(std::string to) {
    QPointer<AppModel> self(this);
    if (!hubAccount_) co_return;
    const HubAccount account = *hubAccount_;
    const std::optional<std::string> token = co_await hub_.tokens->readHubToken(account.hub);
    if (!self || !token || hubAccount_ != account) co_return;
    stopAgent();
    const bool stored = co_await hub_.tokens->storeHubToken(*token, to);
    if (!self) co_return;
    if (!stored) {
        setHubStatus({HubStatus::Problem{"The Quillop hub moved to " + hostOf(to) +
                                         ", and the Keychain wouldn't keep its token there."}});
        co_return;
    }
    if (to != account.hub) co_await hub_.tokens->deleteHubToken(account.hub);
    if (!self) co_return;
    setHubAccount(HubAccount{to, account.person});
    co_await startHub();
}

} // namespace quillop
