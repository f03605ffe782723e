// The updater against a feed of its own over real TLS (the test CA's certificate for localhost), and its daily
// schedule on the virtual clock.
#include "PrintHub/support/FakeHub.h"
#include "PrintHub/support/RealTime.h"
#include "PrintHub/support/TestCA.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/FakeModel.h"
#include "Quillop/Shell/Updater.h"
#include "Quillop/Shell/Updates.h"
#include "Runtime/VirtualClock.h"
#include "support/TaskTesting.h"

#include <gtest/gtest.h>

#include <QFile>

namespace quillop {
namespace {

using namespace std::chrono_literals;

// Answers for the user and remembers what it was told.
class RecordingAlert final : public UpdateAlert {
public:
    QCoro::Task<bool> offerUpdate(UpdateOffer offer, std::string current) override {
        // The line holds the version, the page and the running version, so one comparison in a
        // test covers all that the alert was given.
        said.push_back("offer " + offer.version + " at " + offer.page + " over " + current);
        co_return wantsPage;
    }
    QCoro::Task<> upToDate(std::string current) override {
        said.push_back("up to date at " + current);
        co_return;
    }
    QCoro::Task<> checkFailed(std::string problem) override {
        said.push_back("failed: " + problem);
        co_return;
    }

    // One line for each call, in order. Tests that run several cases clear it between them.
    std::vector<std::string> said;
    // The answer to an offer: true has the updater open the page, false leaves it closed.
    bool wantsPage = true;
};

// Holds what an updater is built from, so that a test can look at the alert, the opened pages and
// the feed's requests after a check. The updater's `openPage` captures the fixture, so an updater
// must not outlive it; the tests keep theirs as locals.
class UpdaterTest : public ::testing::Test {
protected:
    // Settings are kept in a file, so a feed or a last check stored by an earlier test must not be
    // left for this one.
    void SetUp() override { QFile::remove(AppSettings::filePath()); }

    // An updater of version 1.4, build 27, reading the feed at `url` (none: no feed set).
    std::unique_ptr<Updater> makeUpdater(std::optional<std::string> url) {
        // Without a `url` the stored feed stays as it is. The daily test relies on that: it sets
        // its own feed first and then passes none.
        if (url) settings.setText(Updater::feedKey, *url);
        auto made = std::make_unique<Updater>(clock, settings, "1.4", "1.4 (27)");
        made->alert = alert;
        made->tls = test::TestCA::shared().clientConfiguration();
        // Notes the page instead of opening it, so that tests can tell whether and where the user
        // would have been sent.
        made->openPage = [this](const std::string& page) { opened.push_back(page); };
        return made;
    }
    std::string feedURL() const { return "https://localhost:" + std::to_string(feed.port()) + "/quillop.json"; }

    VirtualClock clock;
    AppSettings settings;
    std::shared_ptr<RecordingAlert> alert = std::make_shared<RecordingAlert>();
    std::vector<std::string> opened;
    // Speaks TLS with the test CA's server configuration, the counterpart of the client
    // configuration that makeUpdater sets.
    test::FakeHub feed{test::TestCA::shared().serverConfiguration()};
};

// Each case gives the feed one reply and checks the result, what the alert said and what was
// opened. A newer version is offered whoever asked, while being up to date or failing is told only
// when the user asked.
TEST_F(UpdaterTest, TellsWhatTheFeedOffersOverHttps) {
    // The version is newer and the page is https, so only the size can make this answer fail.
    const QByteArray oversized = R"({"version": "9.0", "url": "https://quillop.example/", "pad": ")" +
                                 QByteArray(UpdateOffer::maximumBytes, ' ') + "\"}";
    struct Case {
        const char* name;
        test::FakeHub::Reply reply;
        bool byUser;
        Updater::Result result;
        std::vector<std::string> said;
    };
    const Updater::Failed malformed{"The update feed's answer isn't a version with an https page."};
    // The running version is 1.4, so "1.10" and "1.4.1" are newer, "1.4.0" is equal and "1.3.9" is
    // older.
    const std::vector<Case> cases{
        {"newer",
         {200, R"({"version": "1.10", "url": "https://quillop.example/get"})"},
         true,
         Updater::Newer{{"1.10", "https://quillop.example/get"}},
         {"offer 1.10 at https://quillop.example/get over 1.4 (27)"}},
        {"newer, found by the daily check",
         {200, R"({"version": "1.4.1", "url": "https://quillop.example/"})"},
         false,
         Updater::Newer{{"1.4.1", "https://quillop.example/"}},
         {"offer 1.4.1 at https://quillop.example/ over 1.4 (27)"}},
        {"equal",
         {200, R"({"version": "1.4.0", "url": "https://quillop.example/"})"},
         true,
         Updater::UpToDate{},
         {"up to date at 1.4 (27)"}},
        {"equal, daily check says nothing",
         {200, R"({"version": "1.4", "url": "https://quillop.example/"})"},
         false,
         Updater::UpToDate{},
         {}},
        {"older",
         {200, R"({"version": "1.3.9", "url": "https://quillop.example/"})"},
         true,
         Updater::UpToDate{},
         {"up to date at 1.4 (27)"}},
        {"malformed version",
         {200, R"({"version": "1.5-beta", "url": "https://quillop.example/"})"},
         true,
         malformed,
         {"failed: " + malformed.problem}},
        {"page not https",
         {200, R"({"version": "2.0", "url": "http://quillop.example/"})"},
         true,
         malformed,
         {"failed: " + malformed.problem}},
        {"not json", {200, "<html>moved</html>"}, true, malformed, {"failed: " + malformed.problem}},
        {"malformed, daily check says nothing", {200, "{}"}, false, malformed, {}},
        {"oversized",
         {200, oversized},
         true,
         Updater::Failed{"The update feed's answer is too large."},
         {"failed: The update feed's answer is too large."}},
        {"not found",
         {404, "{}"},
         true,
         Updater::Failed{"The update feed answered with status 404."},
         {"failed: The update feed answered with status 404."}},
        {"moved to http",
         {301, {}, {{"Location", "http://127.0.0.1:" + QByteArray::number(feed.port()) + "/quillop.json"}}},
         true,
         Updater::Failed{"The update feed moved to an address that isn't https."},
         {"failed: The update feed moved to an address that isn't https."}},
    };
    // One updater serves all the cases, so each one also shows that the check before it, failed or
    // not, left the updater ready for another.
    auto updater = makeUpdater(feedURL());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alert->said.clear();
        opened.clear();
        // The reply is captured by reference, which holds because the check ends within this turn
        // of the loop.
        feed.setHandler([&](const test::FakeHub::Request&) { return c.reply; });
        ASSERT_TRUE(updater->canCheck());
        const Updater::Result result = test::runReal(updater->check(c.byUser));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(alert->said, c.said);
        // The user chose the page each time it was offered.
        if (const auto* newer = std::get_if<Updater::Newer>(&c.result))
            EXPECT_EQ(opened, std::vector<std::string>{newer->offer.page});
        else
            EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(updater->canCheck());
    }
    // One request for each case, with no retry after a failure. Stopping here on a mismatch also
    // keeps front() off an empty list.
    ASSERT_EQ(feed.requests().size(), cases.size());
    EXPECT_EQ(feed.requests().front().method, "GET");
    EXPECT_EQ(feed.requests().front().target, "/quillop.json");

    // Declining the offer opens nothing.
    alert->wantsPage = false;
    opened.clear();
    feed.setHandler([](const test::FakeHub::Request&) {
        return test::FakeHub::Reply{200, R"({"version": "2", "url": "https://quillop.example/"})"};
    });
    // The result is still Newer: it tells what the feed offered, not what the user chose.
    EXPECT_TRUE(std::holds_alternative<Updater::Newer>(test::runReal(updater->check(true))));
    EXPECT_TRUE(opened.empty());
}

// The addresses are none, an empty one, http and ftp ones, one without a scheme, and https without
// a host.
TEST_F(UpdaterTest, WithoutAnHttpsFeedItCannotCheckAndAsksNoOne) {
    for (const std::optional<std::string> url :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("http://localhost:" + std::to_string(feed.port()) + "/quillop.json"),
          std::optional<std::string>("ftp://quillop.example/feed"), std::optional<std::string>("quillop.example/feed"),
          std::optional<std::string>("https://")}) {
        SCOPED_TRACE(url.value_or("(none)"));
        // makeUpdater leaves the key alone when it gets no address, so it is cleared here to keep
        // one turn's feed out of the next.
        settings.remove(Updater::feedKey);
        auto updater = makeUpdater(url);
        EXPECT_FALSE(updater->canCheck());
        EXPECT_FALSE(updater->feedURL());
        // Even a check by the user ends at once with this failure, and the alert stays silent, as
        // the end of the test confirms.
        EXPECT_EQ(test::runReal(updater->check(true)), Updater::Result(Updater::Failed{"No update feed is set."}));
        updater->checkForUpdates();
        // Three days go well past both the first check's delay and the daily interval, so a
        // schedule that ran without a feed would show.
        test::runFor(clock, 72h);
    }
    EXPECT_TRUE(feed.requests().empty());
    EXPECT_TRUE(alert->said.empty());
}

// Holds one check open with a feed that doesn't answer, tries to start others meanwhile, and then
// lets the time limit end the first.
TEST_F(UpdaterTest, NoSecondCheckStartsWhileOneRuns) {
    feed.setHandler([](const test::FakeHub::Request&) { return test::FakeHub::Reply{200, {}, {}, true}; });
    settings.setText(Updater::feedKey, feedURL());
    // Updates brings its own Updater, so the alert and the TLS configuration are set on that one
    // rather than through makeUpdater.
    Updates updates(clock, settings, "1.4", "27");
    Updater& updater = updates.updater();
    updater.alert = alert;
    updater.tls = test::TestCA::shared().clientConfiguration();
    int changes = 0;
    QObject::connect(&updates, &Updates::canCheckChanged, [&] { ++changes; });
    ASSERT_TRUE(updates.canCheck());

    // The check goes on while the test does other things, and its result lands in `outcome`, which
    // the test shares with the watching task.
    auto outcome = std::make_shared<test::TaskOutcome<Updater::Result>>();
    auto watching = test::captureOutcome(updater.check(true), outcome);
    // canCheck turns false as soon as check() has been called, before the feed has seen a request,
    // so there is no gap for a second check to slip into.
    EXPECT_FALSE(updater.canCheck());
    EXPECT_FALSE(updates.canCheck());
    EXPECT_EQ(changes, 1);
    // Waits until the request has reached the feed, so that the count of one at the end tells of
    // this check and not of one that never got that far.
    ASSERT_TRUE(test::pumpUntil([&] { return feed.requests().size() == 1; }));
    // Asked again meanwhile ("Check Now…" is disabled, and the daily check waits its turn): nothing more.
    updates.checkForUpdates();
    // The refused check returns its own failure at once and leaves the running one alone.
    EXPECT_EQ(test::runReal(updater.check(false)), Updater::Result(Updater::Failed{"A check is under way."}));

    // The feed never answers: the check gives up in its time and can start again.
    clock.advance(Updater::fetchLimit);
    // Moving the clock makes the limit due, but the check's coroutine still needs the event loop
    // to finish.
    ASSERT_TRUE(test::pumpUntil([&] { return outcome->done; }));
    EXPECT_EQ(*outcome->value, Updater::Result(Updater::Failed{"The update feed didn't answer in time."}));
    // A single line: the first check was the user's, so its failure is told, while the two refused
    // ones added nothing.
    EXPECT_EQ(alert->said, std::vector<std::string>{"failed: The update feed didn't answer in time."});
    EXPECT_TRUE(updates.canCheck());
    // One change when the check began and one when it ended; the refused checks made none.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(feed.requests().size(), 1u);
}

// The feed's answer at once, counted.
QCoro::Task<FeedAnswer> answerAtOnce(QByteArray body) {
    co_return FeedAnswer{std::move(body), std::nullopt};
}

// Replaces `fetch`, so no network is used and time passes only on the virtual clock. The first
// updater checks at 1 minute, then 24 hours later, then when asked 10 hours after that, and then
// 24 hours after the asked one.
TEST_F(UpdaterTest, ChecksADayAfterTheLastCheckWhileDailyChecksAreOn) {
    settings.setText(Updater::feedKey, "https://updates.quillop.example/feed.json");
    std::vector<std::string> fetched;
    // `fetched` is declared before the updaters that hold this function, so it outlives them. The
    // answer is the running version, 1.4, so a check here finds nothing newer.
    const auto counting = [&fetched](std::string url) {
        fetched.push_back(url);
        return answerAtOnce(R"({"version": "1.4", "url": "https://quillop.example/"})");
    };
    {
        auto updater = makeUpdater(std::nullopt);
        updater->fetch = counting;
        EXPECT_TRUE(updater->checksAutomatically()) << "on unless turned off";
        // Never checked: a minute after the start.
        test::runFor(clock, Updater::firstCheckDelay - 1s);
        EXPECT_TRUE(fetched.empty());
        test::runFor(clock, 1s);
        ASSERT_EQ(fetched, std::vector<std::string>{"https://updates.quillop.example/feed.json"});
        // The time of the check is noted from the virtual clock, and the next check is reckoned
        // from it.
        EXPECT_EQ(updater->lastCheck(), clock.date());
        // Then every day, and an automatic check that finds nothing newer says nothing.
        test::runFor(clock, 24h);
        EXPECT_EQ(fetched.size(), 2u);
        // Checking now puts the next one a day from now.
        test::runFor(clock, 10h);
        updater->checkForUpdates();
        // Lets the check that was just started finish without moving the clock.
        test::runFor(clock, 0s);
        EXPECT_EQ(fetched.size(), 3u);
        // The second check's successor would have been due 14 hours into this stretch. That the
        // count stays at 3 shows that the check asked for replaced it.
        test::runFor(clock, 24h - 1s);
        EXPECT_EQ(fetched.size(), 3u);
        test::runFor(clock, 1s);
        EXPECT_EQ(fetched.size(), 4u);
        EXPECT_EQ(alert->said, std::vector<std::string>{"up to date at 1.4 (27)"}) << "only the check asked for";

        updater->setChecksAutomatically(false);
        // The next check was due 24 hours after the fourth, so turning the setting off must also
        // drop one already scheduled.
        test::runFor(clock, 72h);
        EXPECT_EQ(fetched.size(), 4u);
    }
    // Stored: the next run keeps it off, and turned on it goes by the last check, 3 days ago.
    EXPECT_EQ(settings.boolean(Updater::dailyKey), false);
    // The first updater is gone by now, so this one can know the setting and the last check only
    // from what was stored.
    auto updater = makeUpdater(std::nullopt);
    updater->fetch = counting;
    EXPECT_FALSE(updater->checksAutomatically());
    test::runFor(clock, 48h);
    EXPECT_EQ(fetched.size(), 4u);
    updater->setChecksAutomatically(true);
    // The last check is now 120 hours back, 72 in the former run and 48 in this one. The day is
    // long over, so the check comes within the first check's delay rather than a day from now.
    test::runFor(clock, Updater::firstCheckDelay);
    EXPECT_EQ(fetched.size(), 5u);

    // A run that starts 2 hours after a check waits the 22 hours left.
    updater.reset();
    settings.setText(Updater::lastCheckKey, "2027-01-15T08:00:00.000Z");
    // The clock starts at 10:00 UTC and the stored check was at 08:00, so 2 of the 24 hours are
    // gone and the next check is due at 08:00 on the 16th.
    VirtualClock later(Date(std::chrono::sys_days(std::chrono::year(2027) / 1 / 15)) + 10h);
    // Built by hand because makeUpdater would give it the fixture's clock. Daily checks are on, as
    // stored by the updater before it.
    Updater next(later, settings, "1.4", "1.4 (27)");
    next.fetch = counting;
    next.alert = alert;
    test::runFor(later, 22h - 1s);
    EXPECT_EQ(fetched.size(), 5u);
    test::runFor(later, 1s);
    EXPECT_EQ(fetched.size(), 6u);
}

// Uses no fixture, so it removes the stored settings itself; the first change below counts on the
// daily setting being on by default.
TEST(Updates, ShowsTheVersionAndBuildAndWritesTheDailySettingEveryTime) {
    QFile::remove(AppSettings::filePath());
    VirtualClock clock;
    AppSettings settings;
    EXPECT_EQ(Updates(clock, settings, "1.4", "27").version(), "1.4 (27)");
    // A missing build number shows as a question mark, so the version text keeps its shape.
    EXPECT_EQ(Updates(clock, settings, "1.4", std::nullopt).version(), "1.4 (?)");

    Updates updates(clock, settings, "1.4", "27");
    EXPECT_FALSE(updates.canCheck()) << "no feed";
    int notified = 0;
    QObject::connect(&updates, &Updates::checksAutomaticallyChanged, [&] { ++notified; });
    updates.setChecksAutomatically(false);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(settings.boolean(Updater::dailyKey), false);
    // The same value again: no one is told, and the updater's setting is written all the same.
    settings.remove(Updater::dailyKey);
    // The key was just removed, so a value found after this call can only have been written by it.
    updates.setChecksAutomatically(false);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(settings.boolean(Updater::dailyKey), false);
    EXPECT_FALSE(updates.updater().checksAutomatically());
    updates.setChecksAutomatically(true);
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(settings.boolean(Updater::dailyKey), true);
}

TEST(Updates, TheModelsUpdatesShowTheVersionTheHubIsTold) {
    test::FakeModel fakes;
    EXPECT_EQ(fakes.model().updates().version(), AppModel::appVersionText());
    // The fake model has no feed set, so its updates can't check.
    EXPECT_FALSE(fakes.model().updates().canCheck());
}

} // namespace
} // namespace quillop
