#pragma once

#include "PrintHub/HubDecision.h"
#include "PrintHub/HubPrint.h"
#include "Quillop/Hub/HubNotificationContent.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace quillop {

// The hub link's desktop notifications, through the notification service on the session bus
// (org.freedesktop.Notifications). The service keeps no list we could read back, so this object keeps its
// own: which of its notifications are showing, under which service id, for which print. Every call to the
// service is asynchronous; the posts go out one at a time, so posting a print again replaces its notification
// even while the first post is still on its way.
class HubNotifications final : public QObject {
    Q_OBJECT
public:
    explicit HubNotifications(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Called with the print's identifier and the decision when the user picks an action on a waiting print.
    std::function<void(const std::string& printId, HubDecision decision)> onDecide = [](const std::string&,
                                                                                        HubDecision) {};
    // Called when the user clicks a waiting print's notification itself.
    std::function<void()> onOpenInbox = [] {};

    // Asks the service once what it can show; posts made after this wait for the answer.
    void requestPermission();
    void postWaiting(const HubPrint& print, const std::optional<QByteArray>& png);
    void postPrinted(const HubPrint& print, bool simulated);
    // Withdraws every showing waiting-print notification whose print is not in `keeping`.
    void removeStale(const std::set<std::string>& keeping);
    // Withdraws the notifications with these request identifiers ("hub-waiting-" and a print's identifier).
    void removeDelivered(const std::set<std::string>& requestIdentifiers);

    // The request identifiers of the notifications showing now.
    std::set<std::string> delivered() const;

private:
    struct Post {
        HubNotificationContent content;
        std::optional<QByteArray> png;
    };
    struct Shown {
        std::string requestIdentifier;
        std::string category;
        std::optional<std::string> printId;
    };

    void post(Post post);
    void sendNext();
    void close(uint id);

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    QDBusConnection bus_;
    bool asked_ = false;
    bool answered_ = true;
    bool markup_ = false;
    bool sending_ = false;
    std::deque<Post> queue_;
    // By the service's notification id.
    std::map<uint, Shown> shown_;
};

} // namespace quillop
