/*
 * Turns the hub state kept by the model, and a few plain values, into the sentences and flags the
 * hub settings page shows. The functions hold no state and do not call one another. Those that
 * take a status look into its variant: some test for one alternative, while the check-in text goes
 * through all of them and, for a finished check-in, through the variant of results nested inside
 * it. How a time is written is left to the caller, who passes in a function for it.
 */
#include "Quillop/MainWindow/Settings/HubSettingsText.h"

#include <QDateTime>
#include <QUrl>

#include <chrono>

namespace quillop::HubSettingsText {

namespace {
// Inherits from every lambda given and brings their call operators into one overload set, so
// std::visit picks the lambda by the type held. A type that no lambda accepts is a compile error,
// so a new alternative can't be forgotten.
template <typename... F> struct Cases : F... { using F::operator()...; };
} // namespace

std::string shortTime(Date at, const QLocale& locale) {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    const QTime time = QDateTime::fromMSecsSinceEpoch(milliseconds).toLocalTime().time();
    return locale.toString(time, QLocale::ShortFormat).toStdString();
}

std::string notLinkedStatus(const AppModel::HubStatus& status) {
    // Every other state reads "Not linked", a problem included: its words come from problemText().
    if (status == AppModel::HubStatus{AppModel::HubStatus::Linking{}}) return "Linking…";
    return "Not linked";
}

std::optional<std::string> problemText(const AppModel::HubStatus& status) {
    if (const auto* problem = std::get_if<AppModel::HubStatus::Problem>(&status.state)) return problem->text;
    return std::nullopt;
}

std::string hubStatusText(const AppModel::HubStatus& status, const std::function<std::string(Date)>& time) {
    using Status = AppModel::HubStatus;
    // Before the first check-in has come back there is no time to give, so idle and linking read
    // the same.
    return std::visit(Cases{[](const Status::Idle&) -> std::string { return "Not yet"; },
                            [](const Status::Linking&) -> std::string { return "Not yet"; },
                            [](const Status::Problem& problem) { return problem.text; },
                            [&](const Status::CheckedIn& checkedIn) {
                                return std::visit(
                                    Cases{[&](const CheckIn::Done& done) {
                                              // Parts that are zero are left out. With "14:05"
                                              // from time(), printed 2 and left 1 give "14:05,
                                              // printed 2, 1 waiting for the printer"; with both
                                              // at 0 the time stands alone.
                                              std::string text = time(checkedIn.at);
                                              if (done.printed >= 1)
                                                  text += ", printed " + std::to_string(done.printed);
                                              if (done.left > 0)
                                                  text += ", " + std::to_string(done.left) + " waiting for the printer";
                                              return text;
                                          },
                                          [&](const CheckIn::Failed& failed) {
                                              return "Couldn't, at " + time(checkedIn.at) + ". " + failed.text;
                                          },
                                          [](const CheckIn::Unlinked&) -> std::string { return "Unlinked"; },
                                          // The agent of the new address checks in next.
                                          [](const CheckIn::Moved&) -> std::string { return "Not yet"; }},
                                    checkedIn.result.result);
                            }},
                      status.state);
}

bool isFailure(const AppModel::HubStatus& status) {
    if (std::holds_alternative<AppModel::HubStatus::Problem>(status.state)) return true;
    const auto* checkedIn = std::get_if<AppModel::HubStatus::CheckedIn>(&status.state);
    // The pointer is null for any state but a check-in, and the && then stops before it is read.
    return checkedIn && std::holds_alternative<CheckIn::Failed>(checkedIn->result.result);
}

std::string hubHost(const std::string& hub) {
    const QUrl url(QString::fromStdString(hub));
    const QString host = url.host(QUrl::FullyEncoded);
    // An address without a scheme, such as "hub.example", parses as a path and has no host, so it
    // is shown as it stands.
    if (host.isEmpty()) return hub;
    return host.toStdString();
}

std::string linkedNote(const std::string& name, bool listening) {
    return "Prints sent to " + name + " come out here. " +
           (listening ? "New ones arrive within seconds." : "It checks for new ones every minute.");
}

std::string hubWaitingText(std::size_t waiting) {
    if (waiting == 0) return "Nothing waits for your approval.";
    if (waiting == 1) return "1 print waits for your approval.";
    return std::to_string(waiting) + " prints wait for your approval.";
}

std::string unlinkMessage(const std::optional<std::string>& name) {
    return "Prints sent to " + name.value_or("you") + " won't come out here until it's linked again.";
}

} // namespace quillop::HubSettingsText
