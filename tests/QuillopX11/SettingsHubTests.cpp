// The Quillop Hub settings page under X over the application model, its hub agent on the virtual clock against a
// fake hub on loopback (TLS with the test CA), driven with real pointer events.
#include "PrintHub/URLSessionTransport.h"
#include "PrintHub/support/FakeHub.h"
#include "PrintHub/support/TestCA.h"
#include "Quillop/MainWindow/LinkButton.h"
#include "Quillop/MainWindow/Settings/HubSettings.h"
#include "Quillop/MainWindow/Settings/HubSettingsText.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/MainWindow/WrappedText.h"
#include "Quillop/Model/FakePrinters.h"
#include "Quillop/support/HubFakes.h"
#include "SettingsTesting.h"

#include <QDBusConnection>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace quillop {
namespace {

using namespace std::chrono_literals;
using test::FakeHub;

// Runs the hub settings page over a real AppModel whose hub services are swapped for ones a test
// can steer: a loopback hub, tokens in memory, a transport that can be slowed and a list of opened
// addresses. Saved settings and tokens go in before start(), which builds the model and shows the
// page. Requests cross a real socket while time is virtual, so network results are awaited with
// waitFor and delays end when a test advances the clock.
class HubSettingsTest : public test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Reads linkAnswer when the request arrives, so a test can change the reply after SetUp. A
        // check finds both lists empty, and a target not named here, such as the one used to
        // unlink, gets a bare 204.
        hub.setHandler([this](const FakeHub::Request& r) -> FakeHub::Reply {
            if (r.target == "/api/device/link") return linkAnswer;
            if (r.target == "/api/device/check") return {200, R"({"ready":[],"waiting":[]})"};
            return {204};
        });
    }
    // The wait accepts a count of 0 as well as 1, because the pointer stays null in a test that
    // never calls start().
    void TearDown() override {
        SettingsTest::TearDown();
        // The agent's last request ends with the model; then nothing but this test holds the transport.
        waitFor([this] { return transport.use_count() <= 1; });
    }

    // The same string is the account's hub, the key of its token and the transport's slowHub, so
    // all of them must come from here. The port is the one the fake hub listens on.
    std::string address() const { return "https://localhost:" + std::to_string(hub.port()); }
    // This computer linked to the hub for Ann when the application starts.
    void linkedAtStart() {
        // Call this before start(): the account has to be in the settings and its token in the
        // store when the model starts.
        AppSettings().setText("hubAccount",
                              AppModel::HubAccount{address(), {std::nullopt, std::nullopt, "Ann", "ann"}}.toJson());
        tokens->items[address()] = "tok";
    }
    void start() {
        makeModel([](AppSettings&, bool, int) { return std::make_unique<test::FakePrinters>(); });
        AppModel::HubServices services;
        services.tokens = tokens;
        services.confirmation = std::make_shared<test::Answering>();
        // The fixture keeps its own pointer because services is moved into the model below;
        // through it tests slow a request or count the checks sent.
        transport = std::make_shared<test::SlowChecks>(
            clock, std::make_shared<URLSessionTransport>(
                       std::make_shared<HubSession>(test::TestCA::shared().clientConfiguration(), &clock)));
        services.transport = transport;
        // No bus was ever opened under this name, so the connection is a disconnected one and no
        // notification reaches the desktop.
        services.notifications = std::make_unique<HubNotifications>(QDBusConnection("no-bus"));
        services.openURL = [this](const std::string& url) { opened.push_back(url); };
        services.hostName = [] { return std::optional<std::string>("Desk Mac"); };
        services.agentOnOwnThread = false;
        // The services go in before the model starts, so that its first check-in already uses the
        // fake hub.
        model->setHubServices(std::move(services));
        model->start();
        showPage({960, 620}, AppModel::SettingsTab::hub);
    }
    // The cast is not checked: use this only after start() has shown the hub tab.
    HubSettings& hubPage() { return *qobject_cast<HubSettings*>(page->content()); }

    bool checkedIn() const { return std::holds_alternative<AppModel::HubStatus::CheckedIn>(model->hubStatus().state); }
    // Formats the time as the page does, in the page's own locale, so the expected texts hold on
    // any machine. It is empty while the status is not a check-in.
    std::string shortTime() {
        const auto* checked = std::get_if<AppModel::HubStatus::CheckedIn>(&model->hubStatus().state);
        return checked ? HubSettingsText::shortTime(checked->at, hubPage().locale()) : std::string();
    }
    // Gives each print its own id, so prints(3) holds p0, p1 and p2.
    static std::vector<HubPrint> prints(int count) {
        std::vector<HubPrint> made;
        for (int i = 0; i < count; ++i) {
            HubPrint print;
            print.id = "p" + std::to_string(i);
            made.push_back(print);
        }
        return made;
    }
    // Hands the event straight to the model, without the agent or the hub. The list replaces the
    // one before: waiting(1) and then waiting(3) shows 3 prints, not 4.
    void waiting(int count) {
        test::runVirtual(clock, model->hubEvent(HubEvent{HubEvent::Waiting{prints(count), {}}}));
        settleAll();
    }

    // Declared before the transport, so it is destroyed after it.
    FakeHub hub{test::TestCA::shared().serverConfiguration()};
    FakeHub::Reply linkAnswer{200, R"({"token":"tok","person":{"name":"Ann","handle":"ann"},"hub":"https://x"})"};
    std::shared_ptr<test::MemoryTokens> tokens = std::make_shared<test::MemoryTokens>();
    std::shared_ptr<test::SlowChecks> transport;
    std::vector<std::string> opened;
};

TEST_F(HubSettingsTest, LinkedShowsTheCheckInsTheWaitingPrintsAndUnlinksOnceAsked) {
    linkedAtStart();
    start();
    HubSettings& shown = hubPage();
    EXPECT_TRUE(shown.account().isVisible());
    EXPECT_FALSE(shown.notLinked().isVisible());
    EXPECT_EQ(shown.person().text(), "Ann");
    EXPECT_EQ(shown.hub().text(), "localhost");

    // The agent's first check-in, which printed nothing and left nothing: the time alone.
    ASSERT_TRUE(waitFor([this] { return checkedIn(); }));
    settleAll();
    EXPECT_EQ(shown.lastCheckIn().text().toStdString(), shortTime());
    EXPECT_FALSE(isRed(shown.lastCheckIn()));
    EXPECT_EQ(shown.account().note(), "Prints sent to Ann come out here. It checks for new ones every minute.");

    // Of the three counts the line shows the first two, "printed 2, 1 waiting for the printer";
    // the 4 does not appear in it.
    test::runVirtual(clock, model->hubCheckIn(CheckIn{CheckIn::Done{2, 1, 4}}));
    settleAll();
    EXPECT_EQ(shown.lastCheckIn().text().toStdString(), shortTime() + ", printed 2, 1 waiting for the printer");
    test::runVirtual(clock, model->hubCheckIn(CheckIn{CheckIn::Failed{"The hub didn't answer."}}));
    settleAll();
    EXPECT_EQ(shown.lastCheckIn().text().toStdString(), "Couldn't, at " + shortTime() + ". The hub didn't answer.");
    EXPECT_TRUE(isRed(shown.lastCheckIn()));

    // The waiting prints: none in the secondary colour, else in the text's own.
    const auto waitingColour = [&] { return shown.waiting().palette().color(shown.waiting().foregroundRole()); };
    EXPECT_EQ(shown.waiting().text(), "Nothing waits for your approval.");
    EXPECT_EQ(waitingColour(), WindowStyle::secondary(shown.palette()));
    waiting(1);
    EXPECT_EQ(shown.waiting().text(), "1 print waits for your approval.");
    EXPECT_EQ(waitingColour(), shown.palette().color(QPalette::WindowText));
    waiting(3);
    EXPECT_EQ(shown.waiting().text(), "3 prints wait for your approval.");
    click(shown.openInbox());
    settleAll();
    // The inbox opens at the linked hub's full address, port included, though the page's label
    // shows only the host name.
    EXPECT_EQ(opened, std::vector<std::string>{address() + "/hub"});

    // The listener connects: only the footnote changes.
    const QString before = shown.lastCheckIn().text();
    model->hubListeningChanged(true);
    settleAll();
    EXPECT_EQ(shown.account().note(), "Prints sent to Ann come out here. New ones arrive within seconds.");
    EXPECT_EQ(shown.lastCheckIn().text(), before);
    test::saveGrab("linked", x().grabWindow(window->winId()));

    // Check Now: the agent checks in without waiting out its minute (past its least gap between two).
    const int sent = transport->checksSent;
    click(shown.checkNow());
    // Five seconds fall well short of the agent's minute, so the check counted next comes from the
    // click and not from the regular round.
    clock.advance(5s);
    ASSERT_TRUE(waitFor([&] { return transport->checksSent > sent; }));
    // The count can rise before the answer is back, so this also waits for the label. It still
    // showed the failure until now, so a bare time proves a new check-in.
    ASSERT_TRUE(waitFor([&] { return checkedIn() && shown.lastCheckIn().text().toStdString() == shortTime(); }));

    // Unlink asks first; then it stays disabled while the hub is slow to hear of it.
    transport->slowHub = address();
    transport->slowPath = "/api/device";
    click(shown.unlinkButton());
    settleAll();
    QMessageBox* asking = shown.confirmation();
    ASSERT_TRUE(asking);
    ASSERT_TRUE(waitShown(*asking));
    EXPECT_EQ(asking->text(), "Unlink this Mac from the Quillop hub?");
    EXPECT_EQ(asking->informativeText(), "Prints sent to Ann won't come out here until it's linked again.");
    test::saveGrab("unlink", x().grabWindow(asking->winId()));
    // Nothing is sent to unlink until this button confirms it.
    click(*button(*asking, "Unlink"));
    settleAll();
    EXPECT_TRUE(shown.unlinking());
    EXPECT_FALSE(shown.unlinkButton().isEnabled());
    // The account stays until the hub's delayed answer has been waited out, so the page still has
    // a link to show as being undone.
    EXPECT_TRUE(model->hubAccount());
    // Moves the virtual clock past the transport's delay; the test does not wait 20 real seconds.
    clock.advance(20s);
    ASSERT_TRUE(waitFor([this] { return !model->hubAccount(); }));
    settleAll();
    EXPECT_FALSE(shown.unlinking());
    EXPECT_TRUE(shown.unlinkButton().isEnabled());
    EXPECT_TRUE(shown.notLinked().isVisible());
    EXPECT_FALSE(shown.account().isVisible());
    // The section goes with the account, even though three prints were still waiting.
    EXPECT_FALSE(shown.waitingSection().isVisible());
    EXPECT_EQ(shown.linkStatus().text(), "Not linked");
    EXPECT_EQ(model->message(), (AppModel::Message{"Unlinked from the Quillop hub.", false}));
}

TEST_F(HubSettingsTest, NotLinkedShowsALinkBeingMadeAndWhyItFailed) {
    // Without linkedAtStart() the model finds no account, so no agent runs.
    start();
    HubSettings& shown = hubPage();
    EXPECT_TRUE(shown.notLinked().isVisible());
    EXPECT_FALSE(shown.account().isVisible());
    EXPECT_EQ(shown.linkStatus().text(), "Not linked");
    EXPECT_FALSE(shown.problem().isVisible());
    EXPECT_EQ(shown.notLinked().note(), HubSettingsText::notLinkedNote);

    // Check Now without an agent: nothing to nudge, nothing sent.
    model->nudgeHub();
    settleAll();
    EXPECT_EQ(transport->checksSent, 0);

    click(shown.openSettings());
    settleAll();
    // With no account to take an address from, the button leads to the public hub, not to the fake
    // one.
    EXPECT_EQ(opened, std::vector<std::string>{"https://hub.quillop.app/hub/settings"});

    // A link the hub is slow to answer, and then refuses.
    transport->slowHub = address();
    transport->slowPath = "/api/device/link";
    // Set before the link is asked for, because the handler sends whatever linkAnswer holds when
    // the request comes in.
    linkAnswer = {410, R"({"error":"expired"})"};
    model->linkHub("quillop://link?code=C0DE&hub=" + address());
    ASSERT_TRUE(waitFor([this] { return model->hubStatus() == AppModel::HubStatus{AppModel::HubStatus::Linking{}}; }));
    settleAll();
    EXPECT_EQ(shown.linkStatus().text(), "Linking…");
    clock.advance(20s);
    // There is no problem text while the link is being made. Waiting for one also makes it sound
    // to dereference the optional below.
    ASSERT_TRUE(waitFor([this] { return HubSettingsText::problemText(model->hubStatus()).has_value(); }));
    settleAll();
    // The status returns to its plain wording; the reason for the failure stands in a label of its
    // own.
    EXPECT_EQ(shown.linkStatus().text(), "Not linked");
    ASSERT_TRUE(shown.problem().isVisible());
    EXPECT_EQ(shown.problem().text().toStdString(), *HubSettingsText::problemText(model->hubStatus()));
    EXPECT_EQ(shown.problem().color(), WindowStyle::red(shown.problem().palette()));
    test::saveGrab("notLinked", x().grabWindow(window->winId()));
}

} // namespace
} // namespace quillop
