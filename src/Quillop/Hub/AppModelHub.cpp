#include "Quillop/Model/AppModel.h"

#include "PrintHub/HubAgent.h"
#include "PrintHub/HubClient.h"
#include "PrintHub/HubError.h"
#include "PrintHub/HubJson.h"
#include "PrintHub/MQTTNudges.h"
#include "PrintHub/URLSessionTransport.h"
#include "Quillop/Hub/HubPrintBackend.h"
#include "Quillop/Hub/HubTokenStore.h"
#include "Quillop/Model/AppVersion.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QUrl>

#include <set>

namespace quillop {

namespace {

template <typename T, typename Signal> void store(AppModel* model, T& field, T value, Signal changed) {
    const bool same = field == value;
    field = std::move(value);
    if (!same) emit(model->*changed)();
}

QCoro::Task<> stopping(std::shared_ptr<HubAgent> agent) {
    co_await agent->stop();
}

// The MQTT listener the agent starts whenever the hub names a broker.
std::shared_ptr<HubNudges> mqttNudges(const HubLinked::MQTT& settings) {
    return std::make_shared<MQTTNudges>(settings,
                                        MQTTNudgesTimings{seconds(60), seconds(5), seconds(900), seconds(60)});
}

QCoro::Task<> detached(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        // Every step reports its own failures to the user; nothing is left to tell here.
    }
}

} // namespace

std::string AppModel::HubAccount::toJson() const {
    const QJsonObject object{{"hub", QString::fromStdString(hub)}, {"person", hubJson(person)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<AppModel::HubAccount> AppModel::HubAccount::fromJson(const std::string& text) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    if (!object.value("hub").isString() || !object.value("person").isObject()) return std::nullopt;
    auto person = readHubPerson(object.value("person").toObject());
    if (!person) return std::nullopt;
    return HubAccount{object.value("hub").toString().toStdString(), std::move(*person)};
}

void AppModel::initHub() {
    hub_.tokens = std::make_shared<HubTokenStore>(clock_);
    hub_.confirmation = std::make_shared<DialogHubLinkConfirmation>();
    hub_.transport = std::make_shared<URLSessionTransport>();
    hub_.openURL = [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
    hub_.hostName = []() -> std::optional<std::string> {
        const QString name = QSysInfo::machineHostName();
        if (name.isEmpty()) return std::nullopt;
        return name.toStdString();
    };
    notifications_ = std::make_unique<HubNotifications>();
    // The printer slip names the person the account is linked to.
    linkedPersonName = [this]() -> std::optional<std::string> {
        if (!hubAccount_) return std::nullopt;
        return hubAccount_->person.name;
    };
    // Through the setter: an unreadable account is removed, a readable one written again.
    std::optional<HubAccount> account;
    if (const auto stored = settings_.text("hubAccount")) account = HubAccount::fromJson(*stored);
    setHubAccount(std::move(account));
}

void AppModel::setHubServices(HubServices services) {
    if (services.tokens) hub_.tokens = std::move(services.tokens);
    if (services.confirmation) hub_.confirmation = std::move(services.confirmation);
    if (services.transport) hub_.transport = std::move(services.transport);
    if (services.notifications) notifications_ = std::move(services.notifications);
    if (services.makeNudges) hub_.makeNudges = std::move(services.makeNudges);
    if (services.openURL) hub_.openURL = std::move(services.openURL);
    if (services.hostName) hub_.hostName = std::move(services.hostName);
    hub_.agentOnOwnThread = services.agentOnOwnThread;
}

void AppModel::startHubWiring() {
    // A ready printer, a change in the kept printers and a status reply already reach the hub through the printer
    // callbacks that `start` wires.
    QPointer<AppModel> self(this);
    notifications_->onDecide = [self](const std::string& id, HubDecision decision) {
        if (self) detached(self->decideHubPrint(id, decision));
    };
    notifications_->onOpenInbox = [self] {
        if (self) self->openHubInbox();
    };
    wake_ = std::make_unique<SystemWake>();
    wake_->onWake = [self] {
        if (self) self->didWake();
    };
    detached(startHub());
}

void AppModel::setHubAccount(std::optional<HubAccount> account) {
    store(this, hubAccount_, std::move(account), &AppModel::hubAccountChanged);
    if (hubAccount_)
        settings_.setText("hubAccount", hubAccount_->toJson());
    else
        settings_.remove("hubAccount");
}

void AppModel::setHubStatus(HubStatus status) {
    store(this, hubStatus_, std::move(status), &AppModel::hubStatusChanged);
}

void AppModel::setHubListening(bool listening) {
    store(this, hubListening_, listening, &AppModel::hubListeningSwitched);
}

void AppModel::setHubWaiting(std::vector<HubPrint> waiting) {
    store(this, hubWaiting_, std::move(waiting), &AppModel::hubWaitingChanged);
}

void AppModel::setHubOtherPrinters(std::vector<HubOtherPrinter> printers) {
    store(this, hubOtherPrinters_, std::move(printers), &AppModel::hubOtherPrintersChanged);
    // Handed on at every assignment: the manager keeps printer names unique across the hub account.
    std::vector<KeptPrinters::Elsewhere> elsewhere;
    elsewhere.reserve(hubOtherPrinters_.size());
    for (const auto& other : hubOtherPrinters_) elsewhere.push_back({other.name, other.on});
    printers_->setElsewhere(std::move(elsewhere));
}

std::string AppModel::appVersionText() {
    return buildVersionText();
}

HubClient AppModel::hubClient(const std::string& hub, std::optional<std::string> token) const {
    return HubClient{hub, std::move(token), hub_.transport};
}

std::shared_ptr<HubNudges> AppModel::makeHubNudges(const HubLinked::MQTT& settings) const {
    if (hub_.makeNudges) return hub_.makeNudges(settings);
    return std::make_shared<MQTTNudges>(settings,
                                        MQTTNudgesTimings{seconds(60), seconds(5), seconds(900), seconds(60)});
}

QCoro::Task<> AppModel::startHub() {
    QPointer<AppModel> self(this);
    if (hubAgent_ || !hubAccount_ || hubStarting_) co_return;
    const HubAccount account = *hubAccount_;
    hubStarting_ = true;
    const std::optional<std::string> token = co_await hub_.tokens->readHubToken(account.hub);
    if (!self) co_return;
    hubStarting_ = false;
    // The link may have changed while the keyring answered.
    if (hubAgent_ || hubAccount_ != account) co_return;
    if (!token) {
        setHubStatus({HubStatus::Problem{"The hub's token is missing from the Keychain. Link this Mac again."}});
        co_return;
    }

    const std::uint64_t generation = ++hubAgentsMade_;
    HubAgentSetup setup;
    setup.client = hubClient(account.hub, token);
    setup.printer = std::make_shared<HubPrintBackend>(this);
    setup.appVersion = appVersionText();
    setup.interval = seconds(60);
    setup.listeningInterval = seconds(3600);
    setup.minimumGap = seconds(5);
    setup.maximumBackoff = seconds(900);
    // Called on the agent's own thread: the factory is copied, the model is not touched there.
    const auto factory = hub_.makeNudges;
    setup.makeNudges = [factory](const HubLinked::MQTT& settings) -> std::shared_ptr<HubNudges> {
        return factory ? factory(settings) : mqttNudges(settings);
    };
    setup.onCheckIn = [self, generation](CheckIn checkIn) {
        return agentCheckIn(self, generation, std::move(checkIn));
    };
    setup.onListening = [self, generation](bool on) { return agentListening(self, generation, on); };
    setup.onEvent = [self, generation](HubEvent event) { return agentEvent(self, generation, std::move(event)); };
    // The callbacks hop onto the main thread through the application object, which outlives the model; a
    // stopped agent may still report after the model is gone.
    setup.application = nullptr;
    hubAgent_ = HubAgent::make(std::move(setup), &clock_, hub_.agentOnOwnThread);
    hubAgentGeneration_ = generation;
    notifications_->requestPermission();
    std::shared_ptr<HubAgent> agent = hubAgent_;
    QMetaObject::invokeMethod(
        this, [agent] { agent->start(); }, Qt::QueuedConnection);
}

void AppModel::stopAgent() {
    if (!hubAgent_) return;
    std::shared_ptr<HubAgent> agent = std::move(hubAgent_);
    hubAgent_.reset();
    hubAgentGeneration_ = 0;
    setHubListening(false);
    setHubWaiting({});
    notifications_->removeStale({});
    // Not awaited: a new agent may start while this one is still stopping.
    detached(stopping(std::move(agent)));
}

void AppModel::endHub() {
    // The agent's loop holds the agent: unless it is stopped it would go on checking in, and waiting on the
    // model's clock, with nobody left to report to. Its request in flight still ends by itself.
    if (hubAgent_) detached(stopping(std::move(hubAgent_)));
}

void AppModel::nudgeHub() {
    if (!hubAgent_) return;
    std::shared_ptr<HubAgent> agent = hubAgent_;
    QMetaObject::invokeMethod(
        this, [agent] { agent->nudge(); }, Qt::QueuedConnection);
}

void AppModel::didWake() {
    nudgeHub();
}

QCoro::Task<> AppModel::agentCheckIn(QPointer<AppModel> model, std::uint64_t generation, CheckIn checkIn) {
    if (!model || !model->isCurrentAgent(generation)) co_return;
    co_await model->hubCheckIn(std::move(checkIn));
}

QCoro::Task<> AppModel::agentListening(QPointer<AppModel> model, std::uint64_t generation, bool listening) {
    if (!model || !model->isCurrentAgent(generation)) co_return;
    model->hubListeningChanged(listening);
}

QCoro::Task<> AppModel::agentEvent(QPointer<AppModel> model, std::uint64_t generation, HubEvent event) {
    if (!model || !model->isCurrentAgent(generation)) co_return;
    co_await model->hubEvent(std::move(event));
}

QCoro::Task<> AppModel::hubCheckIn(CheckIn checkIn) {
    QPointer<AppModel> self(this);
    if (const auto* moved = std::get_if<CheckIn::Moved>(&checkIn.result)) {
        co_await hubMoved(moved->to);
        co_return;
    }
    if (std::holds_alternative<CheckIn::Unlinked>(checkIn.result)) {
        co_await stopHub();
        if (self)
            setMessage(Message{"The Quillop hub unlinked this Mac. Type /print link in Slack to link it again.", true});
        co_return;
    }
    // A failed check-in shows here too, never as a problem.
    setHubStatus({HubStatus::CheckedIn{clock_.date(), std::move(checkIn)}});
}

void AppModel::hubListeningChanged(bool listening) {
    setHubListening(listening && hubAgent_);
}

QCoro::Task<> AppModel::hubEvent(HubEvent event) {
    QPointer<AppModel> self(this);
    if (auto* waiting = std::get_if<HubEvent::Waiting>(&event.event)) {
        std::set<std::string> keeping;
        for (const auto& print : waiting->all) keeping.insert(print.id);
        setHubWaiting(waiting->all);
        notifications_->removeStale(keeping);
        for (const auto& print : waiting->fresh) {
            std::optional<QByteArray> png;
            // Looked up again for each print: the agent may have gone meanwhile.
            if (std::shared_ptr<HubAgent> agent = self ? self->hubAgent_ : nullptr) {
                try {
                    const HubBytes bytes = co_await agent->png(print.id);
                    png = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
                } catch (...) {
                    // Posted without a picture.
                }
            }
            if (!self) co_return;
            notifications_->postWaiting(print, png);
        }
    } else if (const auto* printed = std::get_if<HubEvent::Printed>(&event.event)) {
        const auto printer = printers_->printer(
            printed->print.printer ? std::optional<std::string>(printed->print.printer->id) : std::nullopt);
        // A print on a virtual printer hangs on the screen already.
        if (!printed->simulated && printer && printer->isVirtual()) co_return;
        notifications_->postPrinted(printed->print, printed->simulated);
    } else if (auto* others = std::get_if<HubEvent::OtherPrinters>(&event.event)) {
        setHubOtherPrinters(std::move(others->printers));
    }
}

QCoro::Task<> AppModel::decideHubPrint(std::string id, HubDecision decision) {
    QPointer<AppModel> self(this);
    std::shared_ptr<HubAgent> agent = hubAgent_;
    if (!agent) co_return;
    std::optional<HubError> failure;
    try {
        co_await agent->decide(id, decision);
    } catch (const HubError& error) {
        failure = error;
    }
    if (!self) co_return;
    // A print the hub no longer has is as good as decided.
    if (failure && failure->kind() != HubError::Kind::gone) {
        setMessage(Message{failure->message(), true});
        co_return;
    }
    notifications_->removeDelivered({std::string(hubNotification::waitingCategory) + "-" + id});
    std::vector<HubPrint> waiting = hubWaiting_;
    std::erase_if(waiting, [&](const HubPrint& print) { return print.id == id; });
    setHubWaiting(std::move(waiting));
}

void AppModel::openHubInbox() {
    if (!hubAccount_) return;
    hub_.openURL(hubAccount_->hub + "/hub");
}

std::string AppModel::hubSiteURL() const {
    if (const auto stored = settings_.text("hubSiteURL"))
        if (auto site = hubBaseURL(*stored)) return *site;
    return defaultHubSite;
}

void AppModel::openHubSettings() {
    hub_.openURL(hubSiteURL() + "/hub/settings");
}

} // namespace quillop
