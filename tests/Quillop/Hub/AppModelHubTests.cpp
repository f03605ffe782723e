// The hub link in the application, against fake hubs on loopback (TLS with the test CA), with the agent on
// the virtual clock.

#include "PrintHub/URLSessionTransport.h"
#include "PrintHub/support/FakeHub.h"
#include "PrintHub/support/TestCA.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/FakePrinters.h"
#include "Quillop/support/HubFakes.h"
#include "Quillop/support/PrivateSessionBus.h"
#include "Runtime/VirtualClock.h"
#include "support/TaskTesting.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace quillop {
namespace {

using test::Answering;
using test::FakeHub;
using test::MemoryTokens;
using test::SlowChecks;

QByteArray picture() {
    QImage image(384, 16, QImage::Format_Grayscale8);
    image.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray printJson(const char* id) {
    return QByteArray(R"({"id":")") + id +
           R"(","from":{"name":"Bo","handle":"bo"},"title":"Tea","rows":16,"sentAt":"2025-05-01T09:30:00Z",)"
           R"("expiresAt":"2025-05-02T09:30:00Z"})";
}

class AppModelHubTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application's session bus is settled before a test's private bus puts its address in the
        // environment, so that no later test talks to a bus that has gone.
        QDBusConnection::sessionBus();
        QFile::remove(AppSettings::filePath());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop").removeRecursively();
    }
    void TearDown() override {
        model.reset();
        // With the model its hub agents end: once their last request is over nothing but this fixture holds
        // the transport, and the clock they wait on may go.
        EXPECT_TRUE(waitFor([&] { return transport.use_count() <= 1; })) << "a hub agent outlived its model";
        settleReal();
    }

    static std::string address(const FakeHub& hub, const char* host = "localhost") {
        return std::string("https://") + host + ":" + std::to_string(hub.port());
    }
    static std::string linkURL(const std::string& hub, const char* code = "C0DE") {
        return "quillop://link?code=" + std::string(code) + "&hub=" + hub;
    }
    static QByteArray linked(const char* token, const char* name) {
        return QByteArray(R"({"token":")") + token + R"(","person":{"name":")" + name +
               R"(","handle":"h"},"hub":"https://elsewhere.example"})";
    }
    // A Mac already linked to `hub` when the application starts.
    void linkedAtStart(const std::string& hub, const char* token) {
        AppSettings().setText("hubAccount",
                              AppModel::HubAccount{hub, {std::nullopt, std::nullopt, "Ann", "ann"}}.toJson());
        tokens->items[hub] = token;
    }

    void make(std::unique_ptr<HubNotifications> notifications = nullptr) {
        model = std::make_unique<AppModel>(clock, [this](AppSettings&, bool, int) {
            auto made = std::make_unique<test::FakePrinters>();
            printers = made.get();
            made->add("Desk");
            return made;
        });
        AppModel::HubServices services;
        services.tokens = tokens;
        services.confirmation = confirmation;
        transport =
            std::make_shared<SlowChecks>(clock, std::make_shared<URLSessionTransport>(std::make_shared<HubSession>(
                                                    test::TestCA::shared().clientConfiguration(), &clock)));
        services.transport = transport;
        services.notifications =
            notifications ? std::move(notifications) : std::make_unique<HubNotifications>(QDBusConnection("no-bus"));
        services.openURL = [this](const std::string& url) { opened.push_back(url); };
        services.hostName = [] { return std::optional<std::string>("Desk Mac"); };
        services.agentOnOwnThread = false;
        model->setHubServices(std::move(services));
        model->start();
    }

    // Delivers events and due timers, in real time, until `done`; virtual time does not move.
    bool waitFor(const std::function<bool()>& done, int milliseconds = 10000) {
        QDeadlineTimer deadline(milliseconds);
        while (!done()) {
            if (deadline.hasExpired()) return false;
            clock.runDue();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }
    void settleReal() {
        for (int i = 0; i < 20; ++i) {
            clock.runDue();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    bool checkedIn() const { return std::holds_alternative<AppModel::HubStatus::CheckedIn>(model->hubStatus().state); }
    static int count(const FakeHub& hub, const QByteArray& target) {
        int n = 0;
        for (const auto& r : hub.requests()) n += r.target == target;
        return n;
    }

    VirtualClock clock;
    std::shared_ptr<MemoryTokens> tokens = std::make_shared<MemoryTokens>();
    std::shared_ptr<Answering> confirmation = std::make_shared<Answering>();
    std::shared_ptr<SlowChecks> transport;
    test::FakePrinters* printers = nullptr;
    std::vector<std::string> opened;
    std::unique_ptr<AppModel> model;
};

// A waiting print's notification, its "print" action and the print that follows, with python3-dbusmock's
// notification service on a bus of the test's own.
TEST_F(AppModelHubTest, LinksChecksInAndPrintsAWaitingPrintFromItsNotification) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    ASSERT_NE(bus.start("/usr/bin/python3", QStringList{"-m", "dbusmock", "--template", "notification_daemon"}),
              nullptr);
    ASSERT_TRUE(bus.waitForName("org.freedesktop.Notifications"));

    FakeHub hub(test::TestCA::shared().serverConfiguration());
    bool decided = false;
    hub.setHandler([&](const FakeHub::Request& r) -> FakeHub::Reply {
        if (r.target == "/api/device/link") return {200, linked("tok-1", "Ann")};
        if (r.target == "/api/device/check")
            return decided ? FakeHub::Reply{200, "{\"ready\":[" + printJson("w1") + "],\"waiting\":[]}"}
                           : FakeHub::Reply{200, "{\"ready\":[],\"waiting\":[" + printJson("w1") + "]}"};
        if (r.target.endsWith("/png") || r.target.endsWith("/claim")) return {200, picture()};
        if (r.target.endsWith("/decide")) {
            decided = true;
            return {200, "{\"ready\":1}"};
        }
        if (r.target.endsWith("/result")) return {204};
        return {404, "{}"};
    });
    make(std::make_unique<HubNotifications>(bus.connect("quillop-model-notifications")));

    model->linkHub(linkURL(address(hub)));
    EXPECT_EQ(model->tab(), AppModel::Tab::settings);
    EXPECT_EQ(model->settingsTab(), AppModel::SettingsTab::hub);
    ASSERT_TRUE(waitFor([&] { return checkedIn() && !model->hubWaiting().empty(); }));
    EXPECT_EQ(confirmation->asked,
              (std::vector<std::pair<std::string, std::optional<std::string>>>{{"localhost", std::nullopt}}));
    ASSERT_TRUE(model->hubAccount());
    EXPECT_EQ(model->hubAccount()->hub, address(hub));
    EXPECT_EQ(model->hubAccount()->person.name, "Ann");
    EXPECT_EQ(tokens->items, (std::map<std::string, std::string>{{address(hub), "tok-1"}}));
    EXPECT_EQ(model->message(),
              (AppModel::Message{"Linked to the Quillop hub: prints sent to Ann come out here.", false}));
    ASSERT_GE(hub.requests().size(), 2u);
    EXPECT_EQ(hub.requests()[1].headers.value("authorization"), "Bearer tok-1");
    EXPECT_EQ(model->hubWaiting()[0].id, "w1");
    // The slip's owner is the linked person now.
    EXPECT_EQ(model->linkedPersonName(), std::optional<std::string>("Ann"));

    ASSERT_TRUE(waitFor([&] { return model->notifications().delivered().contains("hub-waiting-w1"); }));
    EXPECT_EQ(count(hub, "/api/device/prints/w1/png"), 1);

    // The user picks "Print" on the notification (the service's first one).
    QDBusMessage action = QDBusMessage::createMethodCall(
        "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.DBus.Mock", "EmitSignal");
    action << QString("org.freedesktop.Notifications") << QString("ActionInvoked") << QString("us")
           << QVariantList{1u, QString("print")};
    ASSERT_EQ(bus.connect("quillop-test-user").call(action, QDBus::Block, 5000).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(waitFor([&] { return decided && model->hubWaiting().empty(); }));
    EXPECT_FALSE(model->notifications().delivered().contains("hub-waiting-w1"));
    // The decision checks in again once the least gap has passed, and the print comes out.
    clock.advance(seconds(5));
    test::FakeAppPrinter& desk = *printers->fakes.begin()->second;
    ASSERT_TRUE(waitFor([&] { return desk.printed.size() == 1 && count(hub, "/api/device/prints/w1/result") == 1; }));
    EXPECT_EQ(desk.printed[0].source, PrintSource::hub);
}

TEST_F(AppModelHubTest, AMovedHubIsFollowedAndA401Unlinks) {
    FakeHub first(test::TestCA::shared().serverConfiguration());
    FakeHub moved(test::TestCA::shared().serverConfiguration());
    const std::string movedTo = address(moved);
    first.setHandler([&](const FakeHub::Request&) -> FakeHub::Reply {
        return {308, {}, {{"Location", QByteArray::fromStdString(movedTo + "/api/device/check")}}};
    });
    bool known = true;
    moved.setHandler([&](const FakeHub::Request& r) -> FakeHub::Reply {
        if (r.target == "/api/device/check")
            return known ? FakeHub::Reply{200, "{\"ready\":[],\"waiting\":[]}"} : FakeHub::Reply{401, "{}"};
        return {404, "{}"};
    });
    linkedAtStart(address(first), "tok");
    make();
    ASSERT_TRUE(waitFor([&] { return checkedIn(); }));
    ASSERT_TRUE(model->hubAccount());
    EXPECT_EQ(model->hubAccount()->hub, movedTo);
    EXPECT_EQ(model->hubAccount()->person.name, "Ann");
    EXPECT_EQ(tokens->items, (std::map<std::string, std::string>{{movedTo, "tok"}}));
    EXPECT_EQ(AppModel::HubAccount::fromJson(*AppSettings().text("hubAccount"))->hub, movedTo);
    EXPECT_EQ(moved.requests().back().headers.value("authorization"), "Bearer tok");

    // The hub forgets this Mac: its next check-in unlinks it here too.
    known = false;
    // The next regular check-in comes a minute after the last one ended, which may still be on the network:
    // time moves on in steps until the hub's answer has unlinked.
    for (int step = 0; step < 60 && model->hubAccount(); ++step) {
        clock.advance(seconds(5));
        waitFor([&] { return !model->hubAccount(); }, 100);
    }
    ASSERT_FALSE(model->hubAccount());
    EXPECT_FALSE(model->hasHubAgent());
    EXPECT_TRUE(tokens->items.empty());
    EXPECT_FALSE(AppSettings().text("hubAccount"));
    EXPECT_EQ(model->hubStatus(), AppModel::HubStatus{AppModel::HubStatus::Idle{}});
    EXPECT_EQ(
        model->message(),
        (AppModel::Message{"The Quillop hub unlinked this Mac. Type /print link in Slack to link it again.", true}));
}

// Relinking to another hub: the user is asked, naming both hosts; the new token is kept before the old hub is
// left and its item deleted; the replaced agent's late 401 changes nothing.
TEST_F(AppModelHubTest, RelinkingAsksKeepsTheNewTokenFirstAndIgnoresTheOldAgent) {
    FakeHub old(test::TestCA::shared().serverConfiguration());
    FakeHub next(test::TestCA::shared().serverConfiguration());
    old.setHandler([](const FakeHub::Request& r) -> FakeHub::Reply {
        if (r.target == "/api/device/check") return {401, "{}"};
        return {204};
    });
    next.setHandler([](const FakeHub::Request& r) -> FakeHub::Reply {
        if (r.target == "/api/device/link") return {200, linked("tok-new", "Cy")};
        if (r.target == "/api/device/check") return {200, "{\"ready\":[],\"waiting\":[]}"};
        return {404, "{}"};
    });
    const std::string oldHub = address(old, "127.0.0.1");
    linkedAtStart(oldHub, "tok-old");
    make();
    // The old agent's first check-in is held back until after the relink.
    transport->slowHub = oldHub;
    ASSERT_TRUE(waitFor([&] { return model->hasHubAgent(); }));
    settleReal();

    tokens->calls.clear();
    model->linkHub(linkURL(address(next)));
    ASSERT_TRUE(waitFor([&] { return checkedIn(); }));
    EXPECT_EQ(confirmation->asked, (std::vector<std::pair<std::string, std::optional<std::string>>>{
                                       {"localhost", std::optional<std::string>("127.0.0.1")}}));
    EXPECT_EQ(tokens->calls, (std::vector<std::string>{"read " + oldHub, "store " + address(next), "delete " + oldHub,
                                                       "read " + address(next)}));
    EXPECT_EQ(count(old, "/api/device"), 1);
    EXPECT_EQ(old.requests().back().headers.value("authorization"), "Bearer tok-old");
    EXPECT_EQ(model->hubAccount()->hub, address(next));

    // The replaced agent's check-in ends now, with a 401 from the old hub: the new link stays.
    clock.advance(seconds(20));
    ASSERT_TRUE(waitFor([&] { return count(old, "/api/device/check") == 1; }));
    // Time for its answer to arrive and be reported.
    QDeadlineTimer grace(1000);
    waitFor([&] { return grace.hasExpired(); });
    ASSERT_TRUE(model->hubAccount());
    EXPECT_EQ(model->hubAccount()->hub, address(next));
    EXPECT_TRUE(model->hasHubAgent());
    EXPECT_EQ(tokens->items, (std::map<std::string, std::string>{{address(next), "tok-new"}}));
}

TEST_F(AppModelHubTest, ARefusedRelinkOrAKeyringThatWillNotStoreLeavesTheOldLink) {
    FakeHub old(test::TestCA::shared().serverConfiguration());
    FakeHub next(test::TestCA::shared().serverConfiguration());
    old.setHandler([](const FakeHub::Request& r) -> FakeHub::Reply {
        if (r.target == "/api/device/check") return {200, "{\"ready\":[],\"waiting\":[]}"};
        return {204};
    });
    next.setHandler([](const FakeHub::Request&) -> FakeHub::Reply { return {200, linked("tok-new", "Cy")}; });
    const std::string oldHub = address(old, "127.0.0.1");
    linkedAtStart(oldHub, "tok-old");
    make();
    ASSERT_TRUE(waitFor([&] { return checkedIn(); }));
    const AppModel::HubStatus before = model->hubStatus();

    // Refused: nothing is sent and nothing changes.
    confirmation->answer = false;
    model->linkHub(linkURL(address(next)));
    settleReal();
    EXPECT_EQ(confirmation->asked.size(), 1u);
    EXPECT_TRUE(next.requests().empty());
    EXPECT_EQ(model->hubStatus(), before);
    EXPECT_TRUE(model->hasHubAgent());

    // Accepted, but the keyring will not keep the new token: the old hub is not left, its token stays, and its
    // agent runs again.
    confirmation->answer = true;
    tokens->refuseStore = true;
    std::vector<AppModel::HubStatus> statuses;
    QObject::connect(model.get(), &AppModel::hubStatusChanged, [&] { statuses.push_back(model->hubStatus()); });
    model->linkHub(linkURL(address(next)));
    // The problem shows until the old agent, running again, reports its next check-in.
    ASSERT_TRUE(waitFor([&] { return !next.requests().empty() && model->hasHubAgent() && checkedIn(); }));
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(statuses[0], AppModel::HubStatus{AppModel::HubStatus::Linking{}});
    EXPECT_EQ(statuses[1],
              AppModel::HubStatus{AppModel::HubStatus::Problem{"Couldn't keep the hub's token in the Keychain."}});
    EXPECT_EQ(model->hubAccount()->hub, oldHub);
    EXPECT_EQ(tokens->items, (std::map<std::string, std::string>{{oldHub, "tok-old"}}));
    EXPECT_EQ(count(old, "/api/device"), 0);
    EXPECT_EQ(old.requests().back().headers.value("authorization"), "Bearer tok-old");
}

TEST_F(AppModelHubTest, LinkingToTheSameHubAgainKeepsOneToken) {
    FakeHub hub(test::TestCA::shared().serverConfiguration());
    hub.setHandler([](const FakeHub::Request& r) -> FakeHub::Reply {
        if (r.target == "/api/device/link") return {200, linked("tok-2", "Ann")};
        if (r.target == "/api/device/check") return {200, "{\"ready\":[],\"waiting\":[]}"};
        return {204};
    });
    linkedAtStart(address(hub), "tok-1");
    make();
    ASSERT_TRUE(waitFor([&] { return checkedIn(); }));
    model->linkHub(linkURL(address(hub)));
    ASSERT_TRUE(waitFor([&] { return count(hub, "/api/device/check") == 2; }));
    EXPECT_EQ(tokens->items, (std::map<std::string, std::string>{{address(hub), "tok-2"}}));
    EXPECT_EQ(count(hub, "/api/device"), 0);
}

TEST_F(AppModelHubTest, NothingToAskWithWithoutAScreenMeansNo) {
    EXPECT_FALSE(DialogHubLinkConfirmation::canAsk());
    VirtualClock virtualClock;
    DialogHubLinkConfirmation dialog;
    EXPECT_FALSE(test::runVirtual(virtualClock, dialog.confirmLink("hub.example", std::string("old.example"))));
    EXPECT_EQ(DialogHubLinkConfirmation::question("hub.example", std::string("old.example")),
              "Link this computer to the Quillop hub at hub.example? It will stop taking prints from the hub at "
              "old.example.");
}

TEST_F(AppModelHubTest, NotALinkShowsAnErrorAndAMissingTokenAProblem) {
    linkedAtStart("https://hub.example", "tok");
    tokens->items.clear();
    make();
    settleReal();
    EXPECT_EQ(model->hubStatus(), AppModel::HubStatus{AppModel::HubStatus::Problem{
                                      "The hub's token is missing from the Keychain. Link this Mac again."}});
    EXPECT_FALSE(model->hasHubAgent());
    model->linkHub("quillop://link?code=X&hub=http://hub.example");
    EXPECT_EQ(model->message(),
              (AppModel::Message{"That isn't a link to the Quillop hub, or its hub isn't on HTTPS.", true}));
    model->openHubInbox();
    EXPECT_EQ(opened, std::vector<std::string>{"https://hub.example/hub"});
}

TEST_F(AppModelHubTest, UndecodableAccountIsRemovedAtStart) {
    AppSettings().setText("hubAccount", "{not json");
    make();
    EXPECT_FALSE(model->hubAccount());
    EXPECT_FALSE(AppSettings().text("hubAccount"));
}

} // namespace
} // namespace quillop

namespace quillop {
namespace {

// The other printers of the account reach the printer manager, without the board flag, and are forgotten on
// unlinking.
TEST_F(AppModelHubTest, OtherPrintersOfTheAccountAreHandedToThePrinters) {
    FakeHub hub(test::TestCA::shared().serverConfiguration());
    bool known = true;
    hub.setHandler([&](const FakeHub::Request& r) -> FakeHub::Reply {
        if (r.target != "/api/device/check") return {404, "{}"};
        if (!known) return {401, "{}"};
        return {200, R"({"ready":[],"waiting":[],"otherPrinters":[{"name":"Lab","on":"Board 1","board":true},)"
                     R"({"name":"Kitchen","on":"Bo's Mac","board":false}]})"};
    });
    linkedAtStart(address(hub), "tok");
    make();
    ASSERT_TRUE(waitFor([&] { return model->hubOtherPrinters().size() == 2; }));
    ASSERT_FALSE(printers->elsewhere.empty());
    EXPECT_EQ(printers->elsewhere.back(),
              (std::vector<KeptPrinters::Elsewhere>{{"Lab", "Board 1"}, {"Kitchen", "Bo's Mac"}}));

    known = false;
    // The next regular check-in comes a minute after the last one ended, which may still be on the network:
    // time moves on in steps until the hub's answer has unlinked.
    for (int step = 0; step < 60 && model->hubAccount(); ++step) {
        clock.advance(seconds(5));
        waitFor([&] { return !model->hubAccount(); }, 100);
    }
    ASSERT_FALSE(model->hubAccount());
    EXPECT_TRUE(model->hubOtherPrinters().empty());
    EXPECT_TRUE(printers->elsewhere.back().empty());
}

// A status change nudges the agent to check in only when what the hub is shown of the printer changes.
TEST_F(AppModelHubTest, StatusChangesNudgeOnlyWhenWhatTheHubShowsChanges) {
    FakeHub hub(test::TestCA::shared().serverConfiguration());
    bool known = true;
    hub.setHandler([&](const FakeHub::Request& r) -> FakeHub::Reply {
        if (r.target == "/api/device/link") return {200, linked("tok-1", "Ann")};
        if (r.target == "/api/device/check")
            return known ? FakeHub::Reply{200, R"({"ready":[],"waiting":[]})"} : FakeHub::Reply{401, "{}"};
        return {404, "{}"};
    });
    make();
    test::FakeAppPrinter& desk = *printers->fakes.begin()->second;
    test::FakeAppPrinter& screen = printers->add("Screen", KeptPrinters::Kind::virtual_);
    const auto report = [&](int temperature, std::optional<PrinterStatus::Problem> problem, int battery) {
        desk.lastStatus = PrinterStatus{PrinterStatus::State::standby, battery, temperature, problem};
        model->reportPrinterStatus(desk);
    };
    // No agent yet: nothing is sent and nothing recorded.
    report(30, std::nullopt, 80);

    model->linkHub(linkURL(address(hub)));
    ASSERT_TRUE(waitFor([&] { return checkedIn(); }));
    int checks = count(hub, "/api/device/check");
    // Lets a nudge's check-in (held back by the agent's least gap) happen, and answers whether one did.
    const auto nudged = [&] {
        clock.advance(seconds(5));
        const bool more = waitFor([&] { return count(hub, "/api/device/check") > checks; });
        settleReal();
        checks = count(hub, "/api/device/check");
        return more;
    };
    // A nudge wrongly sent would start a check-in once the least gap has passed: the agent hands it to the
    // transport within a few turns of the event loop, before the network is involved.
    const auto quiet = [&] {
        const int sent = transport->checksSent;
        clock.advance(seconds(5));
        settleReal();
        return transport->checksSent == sent;
    };
    struct Step {
        const char* name;
        int temperature;
        std::optional<PrinterStatus::Problem> problem;
        int battery;
        bool nudges;
    };
    const std::vector<Step> steps{
        {"sameAsBeforeTheAgent", 30, std::nullopt, 80, true},
        {"batteryAndTemperatureWithinNormal", 35, std::nullopt, 60, false},
        {"warm", 45, std::nullopt, 60, true},
        {"stillWarm", 54, std::nullopt, 59, false},
        {"outOfPaper", 54, PrinterStatus::Problem::noPaper(), 59, true},
        {"lowBattery", 54, PrinterStatus::Problem::lowBattery(), 5, true},
        {"overheatedIsTooHot", 50, PrinterStatus::Problem::overheated(), 5, true},
        {"normalAgain", 30, std::nullopt, 5, true},
        {"tooHotByTemperature", 66, std::nullopt, 5, true},
        {"stillTooHot", 70, std::nullopt, 4, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        report(step.temperature, step.problem, step.battery);
        if (!step.nudges) {
            EXPECT_TRUE(quiet());
            continue;
        }
        EXPECT_TRUE(nudged());
        const QByteArray body = hub.requests().back().body;
        EXPECT_TRUE(body.contains("\"temperature\":" + QByteArray::number(step.temperature))) << body.toStdString();
    }
    // A virtual printer's status never nudges.
    screen.lastStatus = PrinterStatus{PrinterStatus::State::standby, 100, 90, PrinterStatus::Problem::overheated()};
    model->reportPrinterStatus(screen);
    EXPECT_TRUE(quiet());

    // Unlinking forgets nothing of what the hub was shown: after linking again, the same status sends nothing.
    known = false;
    // The next regular check-in comes a minute after the last one ended, which may still be on the network:
    // time moves on in steps until the hub's answer has unlinked.
    for (int step = 0; step < 60 && model->hubAccount(); ++step) {
        clock.advance(seconds(5));
        waitFor([&] { return !model->hubAccount(); }, 100);
    }
    ASSERT_FALSE(model->hubAccount());
    known = true;
    model->linkHub(linkURL(address(hub)));
    ASSERT_TRUE(waitFor([&] { return checkedIn(); }));
    settleReal();
    checks = count(hub, "/api/device/check");
    report(70, std::nullopt, 3);
    EXPECT_TRUE(quiet());
    report(30, std::nullopt, 3);
    EXPECT_TRUE(nudged());
}

} // namespace
} // namespace quillop
