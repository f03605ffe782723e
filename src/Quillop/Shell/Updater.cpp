/*
 * Runs update checks one at a time, started by the user or by a single timer that is set again
 * when a check begins or the automatic setting changes. A check records its date, schedules the
 * next, fetches the feed, judges the answer and tells the user. The updater may be destroyed while
 * a check waits for the feed or a dialog, so what follows a wait uses copies or tests a QPointer
 * first.
 */
#include "Quillop/Shell/Updater.h"

#include "Quillop/Model/AppSettings.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace quillop {

namespace {

std::string dateText(Date date) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    // Written in UTC with milliseconds, so parseDate gets the same instant back even if the local
    // time zone has changed.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

std::optional<Date> parseDate(const std::string& text) {
    const QDateTime date = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!date.isValid()) return std::nullopt;
    return Date(std::chrono::milliseconds(date.toMSecsSinceEpoch()));
}

} // namespace

Updater::Updater(Clock& clock, AppSettings& settings, std::string version, std::string versionText, QObject* parent)
    : QObject(parent), alert(std::make_shared<DialogUpdateAlert>()), clock_(clock), settings_(settings),
      version_(std::move(version)), versionText_(std::move(versionText)), network_(new QNetworkAccessManager(this)) {
    // tls is read when a fetch starts, so certificates set after construction still count.
    fetch = [this](std::string url) { return fetchUpdateFeed(*network_, clock_, std::move(url), tls, fetchLimit); };
    openPage = [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
    if (auto url = settings_.text(feedKey); url && isSecureWebAddress(*url)) feed_ = std::move(url);
    checksAutomatically_ = settings_.boolean(dailyKey).value_or(true);
    schedule();
}

Updater::~Updater() {
    // The timer's callback holds a bare this, so it must not fire once the updater is gone.
    next_.cancel();
}

void Updater::setChecksAutomatically(bool on) {
    checksAutomatically_ = on;
    settings_.setBoolean(dailyKey, on);
    schedule();
}

std::optional<Date> Updater::lastCheck() const {
    return parsed(settings_.text(lastCheckKey), parseDate);
}

void Updater::schedule() {
    next_.cancel();
    if (!checksAutomatically_ || !feed_) return;
    Duration delay = firstCheckDelay;
    if (const auto last = lastCheck()) {
        // A check 20 hours ago gives a delay of 4 hours; one 30 hours ago is overdue and keeps the
        // one minute. One due in 10 seconds is raised to that minute.
        const Date due = *last + std::chrono::duration_cast<Date::duration>(interval);
        const Date now = clock_.date();
        // A last check in the future (the clock was set back) counts as a day ago at most.
        if (due > now) delay = std::clamp(std::chrono::duration_cast<Duration>(due - now), firstCheckDelay, interval);
    }
    next_ = clock_.callAfter(delay, [this] {
        // A check under way has already put the next one a day after its own start.
        if (canCheck()) check(false);
    });
}

void Updater::setChecking(bool checking) {
    if (checking_ == checking) return;
    checking_ = checking;
    emit canCheckChanged();
}

void Updater::checkForUpdates() {
    // A QCoro task starts at once and runs on after its handle is dropped, so nothing needs to
    // wait for it here.
    if (canCheck()) check(true);
}

Updater::Result Updater::judge(const FeedAnswer& answer) const {
    if (answer.problem) return Failed{*answer.problem};
    const auto offer = UpdateOffer::parse(answer.body);
    if (!offer) return Failed{"The update feed's answer isn't a version with an https page."};
    // If this build's version can't be read, it becomes one without parts, equal to 0, so an offer
    // of 1.5 counts as newer.
    if (offer->parsedVersion() > UpdateVersion::parse(version_).value_or(UpdateVersion{})) return Newer{*offer};
    return UpToDate{};
}

QCoro::Task<Updater::Result> Updater::check(bool byUser) {
    if (!canCheck()) co_return Failed{feed_ ? "A check is under way." : "No update feed is set."};
    setChecking(true);
    settings_.setText(lastCheckKey, dateText(clock_.date()));
    // Comes after the date is stored, since schedule() reads it back: with automatic checks on,
    // the next is a day away even if this one fails.
    schedule();

    // Whatever the check needs after its waits, taken now: the updater may be gone by then.
    QPointer<Updater> self = this;
    const std::shared_ptr<UpdateAlert> tell = alert;
    const auto open = openPage;
    const std::string current = versionText_;

    const FeedAnswer answer = co_await fetch(*feed_);
    // judge() reads a member, so it may run only while the updater still exists.
    if (!self) co_return Failed{"The update check was stopped."};
    const Result result = judge(answer);

    if (const auto* newer = std::get_if<Newer>(&result)) {
        const bool wanted = co_await tell->offerUpdate(newer->offer, current);
        if (wanted) open(newer->offer.page);
    } else if (byUser && std::holds_alternative<UpToDate>(result)) {
        co_await tell->upToDate(current);
    } else if (byUser) {
        co_await tell->checkFailed(std::get<Failed>(result).problem);
    }
    if (self) self->setChecking(false);
    co_return result;
}

} // namespace quillop
