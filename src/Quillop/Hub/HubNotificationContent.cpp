/*
 * Builds the text and buttons of the hub's notifications, one kind for a print that waits for
 * approval and one for a print that came out. The category chosen for a waiting print decides its
 * buttons.
 */
#include "Quillop/Hub/HubNotificationContent.h"

namespace quillop {

namespace {

const HubNotificationContent::Action printAction{"print", "Print"};
const HubNotificationContent::Action denyAction{"deny", "Deny"};
const HubNotificationContent::Action alwaysAction{"always", "Always Print from Sender"};
const HubNotificationContent::Action blockAction{"block", "Block Sender"};

} // namespace

// A category that is not a waiting one gets no buttons. A new waiting category has to be added
// both here and in isHubWaitingCategory.
std::vector<HubNotificationContent::Action> hubNotificationActions(const std::string& category) {
    if (category == hubNotification::waitingCategory) return {printAction, denyAction, alwaysAction, blockAction};
    if (category == hubNotification::waitingGuestCategory) return {printAction, denyAction};
    return {};
}

bool isHubWaitingCategory(const std::string& category) {
    return category == hubNotification::waitingCategory || category == hubNotification::waitingGuestCategory;
}

HubNotificationContent hubWaitingContent(const HubWaitingNotice& print) {
    HubNotificationContent content;
    // Guests' prints use the same prefix here although their category differs, so the identifier
    // depends on the print's id alone.
    content.requestIdentifier = std::string(hubNotification::waitingCategory) + "-" + print.printId;
    // A guest may only have this one print approved or denied, never a standing rule about them.
    content.category = print.guest ? hubNotification::waitingGuestCategory : hubNotification::waitingCategory;
    content.title = print.sender + " wants to print";
    content.subtitle = print.title.value_or("");
    content.body = print.reason ? "Waiting: " + *print.reason + "." : "Waiting for your approval.";
    content.sound = true;
    content.printId = print.printId;
    content.actions = hubNotificationActions(content.category);
    return content;
}

HubNotificationContent hubPrintedContent(const HubPrintedNotice& print) {
    HubNotificationContent content;
    content.requestIdentifier = std::string(hubNotification::printedCategory) + "-" + print.printId;
    content.category = hubNotification::printedCategory;
    // The escaped bytes are curly quotation marks in UTF-8: a title of Menu gives Printed “Menu”,
    // and no title gives Printed a print.
    content.title = std::string(print.simulated ? "Simulated " : "Printed ") +
                    (print.title ? "\xe2\x80\x9c" + *print.title + "\xe2\x80\x9d" : std::string("a print"));
    content.body = print.fromLine;
    // Sound, print id and actions keep their defaults, as nothing is left to decide about this
    // print.
    return content;
}

} // namespace quillop
