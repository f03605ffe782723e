// The General settings page under X over the application model: the login item in a real autostart folder, the
// daily check and the check at once through the updater, driven with real pointer events.
#include "Quillop/MainWindow/Settings/GeneralSettings.h"
#include "Quillop/Model/FakePrinters.h"
#include "Quillop/Shell/LoginItem.h"
#include "Quillop/Shell/Updater.h"
#include "Quillop/Shell/Updates.h"
#include "SettingsTesting.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace quillop {
namespace {

using namespace std::chrono_literals;

// Says nothing: what the updater would show is the updater's own business.
class QuietAlert final : public UpdateAlert {
public:
    QCoro::Task<bool> offerUpdate(UpdateOffer, std::string) override { co_return false; }
    QCoro::Task<> upToDate(std::string) override {
        ++answers;
        co_return;
    }
    QCoro::Task<> checkFailed(std::string) override {
        ++answers;
        co_return;
    }
    int answers = 0;
};

// A feed that answers, "up to date", only after a while on the clock, so that a check stays under way.
QCoro::Task<FeedAnswer> slowFeed(VirtualClock& clock) {
    const bool slept = co_await clock.sleep(10s);
    (void)slept;
    co_return FeedAnswer{R"({"version": "0.1", "url": "https://updates.example/quillop"})", std::nullopt};
}

class GeneralSettingsTest : public test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        QFile::remove(LoginItem::entryPath());
        AppSettings().setText(Updater::feedKey, "https://updates.example/quillop.json");
    }

    void showGeneral() {
        makeModel([](AppSettings&, bool, int) { return std::make_unique<test::FakePrinters>(); });
        Updater& updater = model->updates().updater();
        updater.alert = alert;
        updater.fetch = [this](std::string) { return slowFeed(clock); };
        showPage({960, 600}, AppModel::SettingsTab::general);
    }
    GeneralSettings& general() { return *qobject_cast<GeneralSettings*>(page->content()); }
    // Ends the page and the model, as quitting does.
    void quit() {
        window.reset();
        page = nullptr;
        model.reset();
        test::settle(clock);
    }

    std::shared_ptr<QuietAlert> alert = std::make_shared<QuietAlert>();
};

TEST_F(GeneralSettingsTest, LaunchAtLoginWritesTheEntryAndAFailureTurnsTheToggleBack) {
    showGeneral();
    ASSERT_TRUE(page->content());
    QCheckBox& toggle = general().launchAtLogin();
    EXPECT_EQ(toggle.text(), "Launch at login");
    EXPECT_FALSE(toggle.isChecked());

    click(toggle);
    settleAll();
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_TRUE(model->launchAtLogin());
    EXPECT_TRUE(QFile::exists(LoginItem::entryPath()));
    test::saveGrab("general", x().grabWindow(window->winId()));

    // The next start reads the entry.
    quit();
    showGeneral();
    EXPECT_TRUE(general().launchAtLogin().isChecked());
    click(general().launchAtLogin());
    settleAll();
    EXPECT_FALSE(general().launchAtLogin().isChecked());
    EXPECT_FALSE(QFile::exists(LoginItem::entryPath()));

    // A file where the autostart folder belongs: no entry can be written, whoever runs the test.
    const QString folder = QFileInfo(LoginItem::entryPath()).path();
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    click(general().launchAtLogin());
    settleAll();
    EXPECT_FALSE(general().launchAtLogin().isChecked());
    EXPECT_FALSE(model->launchAtLogin());
    ASSERT_TRUE(model->message());
    EXPECT_TRUE(model->message()->isError);
    EXPECT_EQ(model->message()->text.rfind("Couldn't change Launch at Login: ", 0), 0u) << model->message()->text;
    EXPECT_GT(model->message()->text.size(), std::string("Couldn't change Launch at Login: ").size());
    QFile::remove(folder);
}

TEST_F(GeneralSettingsTest, TheVersionIsTheOneTheHubIsToldAndCheckNowFollowsTheUpdater) {
    showGeneral();
    GeneralSettings& shown = general();
    EXPECT_EQ(shown.version().text().toStdString(), AppModel::appVersionText());
    EXPECT_EQ(shown.checkNow().text(), "Check Now…");

    // The daily check is the updater's setting, kept.
    const bool daily = shown.daily().isChecked();
    EXPECT_EQ(daily, model->updates().checksAutomatically());
    click(shown.daily());
    settleAll();
    EXPECT_EQ(model->updates().checksAutomatically(), !daily);
    EXPECT_EQ(AppSettings().boolean(Updater::dailyKey), !daily);

    // A check under way: no other can start until it has told its result.
    ASSERT_TRUE(shown.checkNow().isEnabled());
    click(shown.checkNow());
    settleAll();
    EXPECT_FALSE(model->updates().canCheck());
    EXPECT_FALSE(shown.checkNow().isEnabled());
    test::runFor(clock, 10s);
    settleAll();
    EXPECT_EQ(alert->answers, 1);
    EXPECT_TRUE(shown.checkNow().isEnabled());
}

} // namespace
} // namespace quillop
