#pragma once

#include "Quillop/Model/AppModel.h"

#include <QLocale>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace quillop {

// The wording of the Quillop Hub settings page, from the hub state the model keeps.
namespace HubSettingsText {

inline constexpr const char* statusLabel = "Status";
inline constexpr const char* openSettings = "Open the Hub's Settings";
inline constexpr const char* notLinkedNote =
    "To get prints from colleagues, use Link This Mac on the hub's Settings, or type /print link in Slack, and open "
    "the link on this Mac.";
inline constexpr const char* printsForLabel = "Prints for";
inline constexpr const char* hubLabel = "Hub";
inline constexpr const char* lastCheckInLabel = "Last check-in";
inline constexpr const char* checkNow = "Check Now";
inline constexpr const char* unlinkButton = "Unlink…";
inline constexpr const char* waitingHeader = "Waiting for You";
inline constexpr const char* openInbox = "Open Inbox";
inline constexpr const char* unlinkTitle = "Unlink this Mac from the Quillop hub?";
inline constexpr const char* unlinkAction = "Unlink";

// A check-in's time as the person reads times: the time of day alone, in the short form of `locale`, in the
// local time zone.
std::string shortTime(Date at, const QLocale& locale);

// "Linking…" while a link is being made, else "Not linked".
std::string notLinkedStatus(const AppModel::HubStatus& status);
// The problem's text, for a problem status.
std::optional<std::string> problemText(const AppModel::HubStatus& status);

// The value of "Last check-in", with the time of a check-in written by `time`.
std::string hubStatusText(const AppModel::HubStatus& status, const std::function<std::string(Date)>& time);
// A problem, or a check-in that failed: shown in red.
bool isFailure(const AppModel::HubStatus& status);

// The host of the hub's address as the address writes it, or the whole address when it has none.
std::string hubHost(const std::string& hub);

// "Prints sent to Ann come out here. " and how soon new ones arrive.
std::string linkedNote(const std::string& name, bool listening);

// "Nothing waits…", "1 print waits…", "3 prints wait for your approval."
std::string hubWaitingText(std::size_t waiting);

// The confirmation's message, naming the linked person, or "you" when nobody is linked.
std::string unlinkMessage(const std::optional<std::string>& name);

} // namespace HubSettingsText

} // namespace quillop
