/*
 * Turns hub prints into desktop notifications over D-Bus and brings the user's clicks back as
 * decisions. Posts join a queue, and sendNext takes one at a time: the reply to each Notify call
 * brings the service's id, under which the notification is kept in shown_. Withdrawals, clicks and
 * close signals all work from that table. Once requestPermission has asked for the capabilities,
 * the queue stands still until the reply, because it decides whether the body is escaped.
 */
#include "Quillop/Hub/HubNotifications.h"

#include "Quillop/Hub/HubNotificationImage.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace quillop {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// The service's own action key for a click on the notification itself.
const QString defaultAction = QStringLiteral("default");

QDBusMessage call(const QString& method) {
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

// Only the body passes through here; the title goes out as it is, since the protocol defines the
// summary as plain text.
QString text(const std::string& utf8, bool markup) {
    const QString value = QString::fromStdString(utf8);
    // Senders' names and titles come from the hub: with markup on, they must stay plain text.
    return markup ? value.toHtmlEscaped() : value;
}

} // namespace

HubNotifications::HubNotifications(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    qDBusRegisterMetaType<HubNotificationImage>();
    bus_.connect(service, path, interface, "ActionInvoked", this, SLOT(actionInvoked(uint, QString)));
    bus_.connect(service, path, interface, "NotificationClosed", this, SLOT(notificationClosed(uint, uint)));
}

void HubNotifications::requestPermission() {
    if (asked_) return;
    asked_ = true;
    // answered_ starts out true, so posts flow at once when nobody asks; asking shuts the queue
    // until the reply, even an error, opens it again.
    answered_ = false;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call("GetCapabilities")), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        // Without an answer the notifications still go out, as plain text.
        markup_ = !reply.isError() && reply.value().contains("body-markup");
        answered_ = true;
        sendNext();
    });
}

void HubNotifications::postWaiting(const HubPrint& print, const std::optional<QByteArray>& png) {
    post({hubWaitingContent(HubWaitingNotice::of(print)), png});
}

void HubNotifications::postPrinted(const HubPrint& print, bool simulated) {
    post({hubPrintedContent(HubPrintedNotice::of(print, simulated)), std::nullopt});
}

void HubNotifications::post(Post post) {
    queue_.push_back(std::move(post));
    sendNext();
}

void HubNotifications::sendNext() {
    // Whatever holds the queue back ends in another call to here: a new post, the capabilities
    // reply or the Notify reply. So returning early strands nothing.
    if (sending_ || !answered_ || queue_.empty()) return;
    Post next = std::move(queue_.front());
    queue_.pop_front();
    const HubNotificationContent& content = next.content;

    // Looked up at sending, not at posting, because an earlier post of the same print may have got
    // its id only just now. 0 asks the service for a new notification.
    uint replaces = 0;
    for (const auto& [id, shown] : shown_)
        if (shown.requestIdentifier == content.requestIdentifier) replaces = id;

    // The service has no subtitle: it leads the body.
    std::string body = content.subtitle.empty() ? content.body : content.subtitle + "\n" + content.body;
    QStringList actions;
    if (isHubWaitingCategory(content.category)) actions << defaultAction << QString();
    for (const auto& action : content.actions)
        actions << QString::fromStdString(action.identifier) << QString::fromStdString(action.title);

    QVariantMap hints;
    hints.insert("category", QString::fromStdString("x-quillop." + content.category));
    if (!content.sound) hints.insert("suppress-sound", true);
    if (next.png)
        if (auto image = hubNotificationImage(*next.png)) hints.insert("image-data", QVariant::fromValue(*image));

    QDBusMessage message = call("Notify");
    // The argument types must match Notify's signature, so replaces stays a uint and the closing
    // 0, which means no expiry, an int.
    message << QStringLiteral("Quillop") << replaces << QString() << QString::fromStdString(content.title)
            << text(body, markup_) << actions << hints << 0;
    sending_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message), this);
    Shown shown{content.requestIdentifier, content.category, content.printId};
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, shown = std::move(shown), replaces] {
        watcher->deleteLater();
        sending_ = false;
        const QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError()) {
            // Erase before insert: with replaces 7 the service may answer 7 again, and the other
            // order would drop the new entry. After an error the earlier notification keeps its
            // entry.
            if (replaces != 0) shown_.erase(replaces);
            shown_[reply.value()] = shown;
        }
        sendNext();
    });
}

void HubNotifications::removeStale(const std::set<std::string>& keeping) {
    std::set<std::string> kept;
    for (const auto& printId : keeping) kept.insert(std::string(hubNotification::waitingCategory) + "-" + printId);
    std::set<std::string> stale;
    for (const auto& [id, shown] : shown_)
        if (isHubWaitingCategory(shown.category) && !kept.contains(shown.requestIdentifier))
            stale.insert(shown.requestIdentifier);
    if (!stale.empty()) removeDelivered(stale);
}

void HubNotifications::removeDelivered(const std::set<std::string>& requestIdentifiers) {
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (requestIdentifiers.contains(it->second.requestIdentifier)) {
            close(it->first);
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
}

std::set<std::string> HubNotifications::delivered() const {
    std::set<std::string> identifiers;
    for (const auto& [id, shown] : shown_) identifiers.insert(shown.requestIdentifier);
    return identifiers;
}

void HubNotifications::close(uint id) {
    QDBusMessage message = call("CloseNotification");
    message << id;
    // Nothing to do with the answer: the notification is forgotten here either way.
    bus_.asyncCall(message);
}

void HubNotifications::actionInvoked(uint id, const QString& action) {
    // The signal also reports clicks on other applications' notifications; ids not in shown_ are
    // ignored.
    const auto it = shown_.find(id);
    if (it == shown_.end()) return;
    // A copy, because onDecide may withdraw this very notification, which would free the entry
    // while its print identifier is still in use.
    const Shown shown = it->second;
    const std::string key = action.toStdString();
    if (const auto decision = hubDecisionFromRaw(key); decision && shown.printId) {
        onDecide(*shown.printId, *decision);
        return;
    }
    if (action == defaultAction && isHubWaitingCategory(shown.category)) onOpenInbox();
}

void HubNotifications::notificationClosed(uint id, uint) {
    // Also arrives after our own close, when the entry is gone already; erasing a missing id does
    // nothing.
    shown_.erase(id);
}

} // namespace quillop
