#pragma once

#include "Quillop/Shell/UpdateAlert.h"
#include "Quillop/Shell/UpdateFeed.h"
#include "Quillop/Shell/UpdateFeedFetch.h"
#include "Runtime/Clock.h"

#include <QObject>
#include <QSslConfiguration>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class QNetworkAccessManager;

namespace quillop {

class AppSettings;

// The application's software updater. It reads a small version feed from an https address kept in the settings
// (none by default, and then it cannot check), compares the version offered with this build's and tells the user,
// offering the new version's page in the browser. It never downloads or runs anything. Checks run when the user
// asks and, while automatic checks are on, a day after the last one. Lives on the main thread.
class Updater final : public QObject {
    Q_OBJECT
public:
    // The settings it keeps: the feed's address (only ever read), the daily check, and the date of the last check.
    static constexpr const char* feedKey = "updateFeedURL";
    static constexpr const char* dailyKey = "checkForUpdatesDaily";
    static constexpr const char* lastCheckKey = "lastUpdateCheck";

    static constexpr Duration interval = std::chrono::hours(24);
    // A check that is due, or that never ran, waits this long after the start: the launch comes first.
    static constexpr Duration firstCheckDelay = std::chrono::minutes(1);
    // A feed that takes longer than this has failed.
    static constexpr Duration fetchLimit = std::chrono::seconds(30);

    struct Newer {
        UpdateOffer offer;
        bool operator==(const Newer&) const = default;
    };
    struct UpToDate {
        bool operator==(const UpToDate&) const = default;
    };
    struct Failed {
        std::string problem;
        bool operator==(const Failed&) const = default;
    };
    using Result = std::variant<Newer, UpToDate, Failed>;

    // `version` ("1.4") is compared with the feed's; `versionText` ("1.4 (27)") is what the user is told. Schedules
    // the first automatic check at once.
    Updater(Clock& clock, AppSettings& settings, std::string version, std::string versionText,
            QObject* parent = nullptr);
    ~Updater() override;

    // The feed's address, when one is set and it is https.
    const std::optional<std::string>& feedURL() const { return feed_; }
    // A check can start now: there is a feed, and no check is under way (one is until the user has dismissed
    // what it showed).
    bool canCheck() const { return feed_ && !checking_; }
    bool checksAutomatically() const { return checksAutomatically_; }
    // Stored at once, and the next automatic check follows it.
    void setChecksAutomatically(bool on);
    std::optional<Date> lastCheck() const;

    // The check the user asks for: it also says when nothing is newer and why a check failed. Does nothing while
    // no check can start.
    void checkForUpdates();
    // One check. `byUser` says whether the user asked for it; an automatic check speaks only of a newer version.
    QCoro::Task<Result> check(bool byUser);

    // What a check uses; tests put in their own before they check.
    std::shared_ptr<UpdateAlert> alert;
    // The certificates the feed's is verified against.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    FeedFetch fetch;
    std::function<void(const std::string& url)> openPage;

signals:
    void canCheckChanged();

private:
    void schedule();
    void setChecking(bool checking);
    Result judge(const FeedAnswer& answer) const;

    Clock& clock_;
    AppSettings& settings_;
    std::string version_;
    std::string versionText_;
    std::optional<std::string> feed_;
    bool checksAutomatically_ = true;
    bool checking_ = false;
    TimerHandle next_;
    QNetworkAccessManager* network_;
};

} // namespace quillop
