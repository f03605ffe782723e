#pragma once

#include "PrintHub/HubPrint.h"

#include <optional>
#include <string>
#include <vector>

namespace quillop {

// What a hub print's notification needs to know of the print.
struct HubWaitingNotice {
    std::string printId;
    std::string sender;
    bool guest = false;
    std::optional<std::string> title;
    std::optional<std::string> reason;

    static HubWaitingNotice of(const HubPrint& print) {
        return {print.id, print.from.name, print.from.isGuest(), print.title, print.reason};
    }
};

struct HubPrintedNotice {
    std::string printId;
    std::optional<std::string> title;
    // "From " and the sender, and " via " and the channel when there is one.
    std::string fromLine;
    bool simulated = false;

    static HubPrintedNotice of(const HubPrint& print, bool simulated) {
        return {print.id, print.title, print.fromLine(), simulated};
    }
};

// One notification as the application means it, before the notification service's form.
struct HubNotificationContent {
    struct Action {
        std::string identifier;
        std::string title;
        bool operator==(const Action&) const = default;
    };

    // "hub-waiting-" or "hub-printed-" and the print's identifier: posting it again replaces the earlier one.
    std::string requestIdentifier;
    std::string category;
    std::string title;
    std::string subtitle;
    std::string body;
    bool sound = false;
    // The print a decision on this notification is about; none for a printed print.
    std::optional<std::string> printId;
    std::vector<Action> actions;
};

namespace hubNotification {
inline constexpr const char* waitingCategory = "hub-waiting";
inline constexpr const char* waitingGuestCategory = "hub-waiting-guest";
inline constexpr const char* printedCategory = "hub-printed";
} // namespace hubNotification

// The actions of a category, in the order they are offered.
std::vector<HubNotificationContent::Action> hubNotificationActions(const std::string& category);
bool isHubWaitingCategory(const std::string& category);

HubNotificationContent hubWaitingContent(const HubWaitingNotice& print);
HubNotificationContent hubPrintedContent(const HubPrintedNotice& print);

} // namespace quillop
