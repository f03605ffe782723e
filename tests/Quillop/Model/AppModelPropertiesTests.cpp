// The model's observable properties: each one's value from empty settings, the key it writes, and the rule that a
// new value is announced once and an equal one not at all (the Image page's controls announce every set). Then
// the login item, and the AirPrint name's clean-up.
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/FakePrinters.h"
#include "Quillop/Shell/LoginItem.h"
#include "Runtime/VirtualClock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace quillop {
namespace {

// Shared fixture for the settings-backed tests below. Each test starts from an emptied disk state
// and builds its model at the first call of model(), so a test can put files or settings in place
// first and see them read as a start would read them. Everything runs in one process against real
// files, with a fake printer and a virtual clock.
class AppModelProperties : public ::testing::Test {
public:
    // The settings file, the data folder and the autostart folder outlive a fixture, so what an
    // earlier test wrote would otherwise become this one's starting state. The settings file goes
    // before airPrintEnabled is written; in the other order the removal would take that key with
    // it.
    void SetUp() override {
        QFile::remove(AppSettings::filePath());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop").removeRecursively();
        QDir(QFileInfo(LoginItem::entryPath()).path()).removeRecursively();
        // Neither feature on: a restart makes no server.
        AppSettings().setBoolean("airPrintEnabled", false);
    }
    // Makes the model on the first call and returns the same one afterwards. What has to be there
    // at the model's start must be on disk before that first call, and count() makes that call
    // too.
    AppModel& model() {
        if (!model_)
            model_ = std::make_unique<AppModel>(clock, [](AppSettings&, bool, int) {
                // The factory ignores its arguments and hands over a fake with one printer, so no
                // test here depends on real hardware.
                auto made = std::make_unique<test::FakePrinters>();
                made->add("Desk");
                return made;
            });
        return *model_;
    }
    // Counts the emissions of one change signal from now on.
    int& count(void (AppModel::*signal)()) {
        // The count is owned by both the slot and counters_. The returned reference therefore
        // stays valid until the fixture ends, even when a later call makes the vector grow: that
        // moves the pointers, not the ints they point to.
        auto counter = std::make_shared<int>(0);
        QObject::connect(&model(), signal, &model(), [counter] { ++*counter; });
        counters_.push_back(counter);
        return *counter;
    }
    // Opens the file anew for each question, apart from the model's own access to it. QSettings
    // can't be copied, so returning it by value works because C++17 constructs it directly in the
    // caller.
    static QSettings stored() { return QSettings(AppSettings::filePath(), QSettings::IniFormat); }

    // Declared before the model that is given it: members are destroyed in reverse order, so the
    // clock outlives the model.
    VirtualClock clock;
    std::unique_ptr<AppModel> model_;
    std::vector<std::shared_ptr<int>> counters_;
};

// One row of the table. The test runs its functions in the order isDefault, assignNew, isNew,
// assignSame, then isNew once more, on a single model.
struct PropertyCase {
    const char* name;
    // Several rows may name the same signal: the Image page's properties share
    // imageCompositionChanged, so there the count alone doesn't tell which property changed and
    // isNew has to.
    void (AppModel::*changed)();
    // The value read from empty settings.
    std::function<bool(const AppModel&)> isDefault;
    // Must make exactly one announcement, so it has to assign a value that differs from the one at
    // the start.
    std::function<void(AppModel&)> assignNew;
    std::function<bool(const AppModel&)> isNew;
    // Assigns the value it has now.
    std::function<void(AppModel&)> assignSame;
    // The key and what it holds after the new value; none when nothing is written.
    const char* key = nullptr;
    // Compared as text, whatever the property's type: a boolean is expected as "true" or "false".
    // Not looked at when key is null.
    std::string stored = {};
    // The Image page's controls announce every set, equal or not.
    bool announcesEqual = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure;
// without it the report would show the struct's raw bytes.
void PrintTo(const PropertyCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class AppModelProperty : public AppModelProperties, public ::testing::WithParamInterface<PropertyCase> {};

// Follows one property through two sets, first a new value, then the same one, and checks the
// value, the number of announcements and the stored key after each.
TEST_P(AppModelProperty, DefaultKeyAndOneAnnouncementPerChange) {
    const PropertyCase& c = GetParam();
    AppModel& m = model();
    EXPECT_TRUE(c.isDefault(m));
    // A reference, so the later checks see the count as it grows. Counting starts once the model
    // exists, which leaves out whatever it emitted while being built.
    const int& changes = count(c.changed);
    // Taken after the model was made, so that keys written before the first set don't count as the
    // property's own. A row without a key must leave this list as it is.
    const QStringList keysBefore = stored().allKeys();

    c.assignNew(m);
    EXPECT_TRUE(c.isNew(m));
    EXPECT_EQ(changes, 1);
    if (c.key) {
        EXPECT_EQ(stored().value(c.key).toString().toStdString(), c.stored);
        // An equal value is written back all the same.
        QSettings external = stored();
        // Takes the key away behind the model's back. Without this the check after the second set
        // would pass on the text left by the first, whether or not the second set wrote anything.
        external.remove(c.key);
        external.sync();
    } else {
        EXPECT_EQ(stored().allKeys(), keysBefore);
    }

    c.assignSame(m);
    EXPECT_TRUE(c.isNew(m));
    // The count runs on from the first set. For textSize, large then large again stays at 1; for
    // rotation, right then right again makes 2.
    EXPECT_EQ(changes, c.announcesEqual ? 2 : 1);
    if (c.key) {
        EXPECT_EQ(stored().value(c.key).toString().toStdString(), c.stored);
    } else {
        EXPECT_EQ(stored().allKeys(), keysBefore);
    }
}

// A fixed id, used both as the picked history entry and as the printer to print on. The printOn
// row gets its expected text from uuidText, so the table doesn't repeat the stored spelling.
const QUuid picked = QUuid::fromString(QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000F}"));

// Builds a new object at each call. The historyPicking row sets one and then another equal one, so
// its single announcement shows that pickings are compared by content, not by identity.
AppModel::HistoryPicking pickedOne() {
    AppModel::HistoryPicking picking;
    picking.click(picked, {picked}, false, false);
    return picking;
}

AsciiArt thirtyTwoColumns() {
    AsciiArt ascii;
    ascii.columns = 32;
    return ascii;
}

// Rows without a key are those whose set must add no settings key; launchAtLogin is among them
// because its state is the autostart entry, which its isNew looks for on disk. The method, ascii,
// brightness, contrast and alignment rows read the new value back through imageComposition(),
// which shows that the set reached the composition and not just the property's getter. The last
// argument turns a row's name into the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AppModelProperty,
    ::testing::Values(
        PropertyCase{"tab", &AppModel::tabChanged, [](const AppModel& m) { return m.tab() == AppModel::Tab::text; },
                     [](AppModel& m) { m.setTab(AppModel::Tab::history); },
                     [](const AppModel& m) { return m.tab() == AppModel::Tab::history; },
                     [](AppModel& m) { m.setTab(m.tab()); }},
        PropertyCase{"settingsTab", &AppModel::settingsTabChanged,
                     [](const AppModel& m) { return m.settingsTab() == AppModel::SettingsTab::general; },
                     [](AppModel& m) { m.setSettingsTab(AppModel::SettingsTab::printers); },
                     [](const AppModel& m) { return m.settingsTab() == AppModel::SettingsTab::printers; },
                     [](AppModel& m) { m.setSettingsTab(m.settingsTab()); }},
        PropertyCase{"historyPicking", &AppModel::historyPickingChanged,
                     [](const AppModel& m) { return m.historyPicking() == AppModel::HistoryPicking{}; },
                     [](AppModel& m) { m.setHistoryPicking(pickedOne()); },
                     [](const AppModel& m) { return m.historyPicking() == pickedOne(); },
                     [](AppModel& m) { m.setHistoryPicking(pickedOne()); }},
        PropertyCase{"markdown", &AppModel::markdownChanged,
                     [](const AppModel& m) { return m.markdown() == AppModel::defaultMarkdown; },
                     [](AppModel& m) { m.setMarkdown("# Hi"); },
                     [](const AppModel& m) { return m.markdown() == "# Hi"; },
                     [](AppModel& m) { m.setMarkdown(m.markdown()); }, "markdown", "# Hi"},
        PropertyCase{"textRows", &AppModel::textRowsChanged, [](const AppModel& m) { return !m.textRows().empty(); },
                     [](AppModel& m) { m.setMarkdown("# A heading\n\nand a much longer paragraph under it"); },
                     [](const AppModel& m) { return !m.textRows().empty(); },
                     [](AppModel& m) { m.setMarkdown(m.markdown()); }, "markdown",
                     "# A heading\n\nand a much longer paragraph under it"},
        PropertyCase{"textSize", &AppModel::textSizeChanged,
                     [](const AppModel& m) { return m.textSize() == TextSize::medium; },
                     [](AppModel& m) { m.setTextSize(TextSize::large); },
                     [](const AppModel& m) { return m.textSize() == TextSize::large; },
                     [](AppModel& m) { m.setTextSize(m.textSize()); }, "textSize", "large"},
        PropertyCase{"hideChecked", &AppModel::hideCheckedChanged, [](const AppModel& m) { return !m.hideChecked(); },
                     [](AppModel& m) { m.setHideChecked(true); }, [](const AppModel& m) { return m.hideChecked(); },
                     [](AppModel& m) { m.setHideChecked(m.hideChecked()); }, "hideChecked", "true"},
        PropertyCase{
            "lighterWhenHot", &AppModel::lighterWhenHotChanged, [](const AppModel& m) { return m.lighterWhenHot(); },
            [](AppModel& m) { m.setLighterWhenHot(false); }, [](const AppModel& m) { return !m.lighterWhenHot(); },
            [](AppModel& m) { m.setLighterWhenHot(m.lighterWhenHot()); }, "lighterWhenHot", "false"},
        PropertyCase{"printOn", &AppModel::printOnChanged, [](const AppModel& m) { return !m.printOn(); },
                     [](AppModel& m) { m.setPrintOn(picked); }, [](const AppModel& m) { return m.printOn() == picked; },
                     [](AppModel& m) { m.setPrintOn(m.printOn()); }, "printOn", uuidText(picked)},
        PropertyCase{"simulate", &AppModel::simulateChanged, [](const AppModel& m) { return !m.simulate(); },
                     [](AppModel& m) { m.setSimulate(true); }, [](const AppModel& m) { return m.simulate(); },
                     [](AppModel& m) { m.setSimulate(m.simulate()); }, "simulate", "true"},
        PropertyCase{"launchAtLogin", &AppModel::launchAtLoginChanged,
                     [](const AppModel& m) { return !m.launchAtLogin(); },
                     [](AppModel& m) { m.setLaunchAtLogin(true); },
                     [](const AppModel& m) { return m.launchAtLogin() && QFile::exists(LoginItem::entryPath()); },
                     [](AppModel& m) { m.setLaunchAtLogin(m.launchAtLogin()); }},
        PropertyCase{"message", &AppModel::messageChanged, [](const AppModel& m) { return !m.message(); },
                     [](AppModel& m) {
                         m.setMessage(AppModel::Message{"Hi", false});
                     },
                     [](const AppModel& m) {
                         // Compares the optional with a plain message, so an absent message counts
                         // as different and needs no check of its own.
                         return m.message() == AppModel::Message{"Hi", false};
                     },
                     [](AppModel& m) { m.setMessage(m.message()); }},
        PropertyCase{"rotation", &AppModel::imageCompositionChanged,
                     [](const AppModel& m) { return m.rotation() == ImageRotation::none; },
                     [](AppModel& m) { m.setRotation(ImageRotation::right); },
                     [](const AppModel& m) { return m.rotation() == ImageRotation::right; },
                     [](AppModel& m) { m.setRotation(m.rotation()); }, "imageRotation", "right", true},
        PropertyCase{"method",
                     &AppModel::imageCompositionChanged,
                     [](const AppModel& m) { return m.method() == HalftoneMethod::threshold; },
                     [](AppModel& m) { m.setMethod(HalftoneMethod::atkinson); },
                     [](const AppModel& m) { return m.imageComposition().tone().method == HalftoneMethod::atkinson; },
                     [](AppModel& m) { m.setMethod(m.method()); },
                     nullptr,
                     {},
                     true},
        PropertyCase{"ascii",
                     &AppModel::imageCompositionChanged,
                     [](const AppModel& m) { return m.ascii() == AsciiArt{}; },
                     [](AppModel& m) { m.setAscii(thirtyTwoColumns()); },
                     [](const AppModel& m) { return m.imageComposition().tone().ascii == thirtyTwoColumns(); },
                     [](AppModel& m) { m.setAscii(m.ascii()); },
                     nullptr,
                     {},
                     true},
        PropertyCase{"brightness",
                     &AppModel::imageCompositionChanged,
                     [](const AppModel& m) { return m.brightness() == 0; },
                     [](AppModel& m) { m.setBrightness(0.5); },
                     [](const AppModel& m) { return m.imageComposition().tone().brightness == 0.5; },
                     [](AppModel& m) { m.setBrightness(m.brightness()); },
                     nullptr,
                     {},
                     true},
        PropertyCase{"contrast",
                     &AppModel::imageCompositionChanged,
                     [](const AppModel& m) { return m.contrast() == 0; },
                     [](AppModel& m) { m.setContrast(-0.25); },
                     [](const AppModel& m) { return m.imageComposition().tone().contrast == -0.25; },
                     [](AppModel& m) { m.setContrast(m.contrast()); },
                     nullptr,
                     {},
                     true},
        PropertyCase{"alignment",
                     &AppModel::imageCompositionChanged,
                     [](const AppModel& m) { return m.alignment() == ImageAlignment::center; },
                     [](AppModel& m) { m.setAlignment(ImageAlignment::left); },
                     [](const AppModel& m) { return m.imageComposition().alignment() == ImageAlignment::left; },
                     [](AppModel& m) { m.setAlignment(m.alignment()); },
                     nullptr,
                     {},
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

// The login item is the entry in the autostart folder, read at start and changed only when it differs.
TEST_F(AppModelProperties, LaunchAtLoginFollowsTheAutostartEntry) {
    // SetUp removed this folder, and opening a file for writing doesn't create its parents.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(LoginItem::entryPath()).path()));
    QFile entry(LoginItem::entryPath());
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // A command that the application wouldn't write itself marks this entry, so a rewrite can be
    // told from an entry left alone.
    entry.write("[Desktop Entry]\nType=Application\nExec=elsewhere\n");
    entry.close();
    // First use of the model, placed after the entry is written so that the start finds it.
    AppModel& m = model();
    EXPECT_TRUE(m.launchAtLogin()) << "an entry there is read at start";

    // Already on: the entry is left as it is.
    m.setLaunchAtLogin(true);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The marker is still there: setting true on an item that is already on wrote nothing.
    EXPECT_TRUE(entry.readAll().contains("Exec=elsewhere"));
    entry.close();

    // Off and on again is a real change each way: the entry is deleted, then written with the
    // application's own text in place of the marker. The file object is closed after each reading,
    // since opening an open QFile fails.
    m.setLaunchAtLogin(false);
    EXPECT_FALSE(QFile::exists(LoginItem::entryPath()));
    m.setLaunchAtLogin(true);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(entry.readAll()), LoginItem::entryText(QCoreApplication::applicationFilePath()));
    entry.close();
    EXPECT_FALSE(m.message());
}

// The hub site behind the Hub settings' link is a setting: only a hub address replaces the built-in one, so that a
// stored plain-http or malformed address never reaches the browser.
TEST_F(AppModelProperties, TheHubSiteIsAStoredHubAddressOrTheBuiltInOne) {
    // A search backwards that may match at position 0 alone, so it asks whether the text starts
    // with https.
    EXPECT_EQ(std::string(AppModel::defaultHubSite).rfind("https://", 0), 0u);
    struct Case {
        const char* stored;
        std::string site;
    };
    const std::vector<Case> cases{
        {nullptr, AppModel::defaultHubSite},
        {"https://hub.example.com/", "https://hub.example.com"},
        {"http://localhost:8080", "http://localhost:8080"},
        {"http://hub.example.com", AppModel::defaultHubSite},
        {"javascript:alert(1)", AppModel::defaultHubSite},
        {"https://user@hub.example.com", AppModel::defaultHubSite},
        {"", AppModel::defaultHubSite},
    };
    // The rows share one model, made in the first round, so a row passes only if hubSiteURL() sees
    // a setting changed after the model was built.
    for (const Case& c : cases) {
        AppSettings settings;
        // A null pointer stands for a key that isn't there, which is a different case from the
        // stored empty text in the last row.
        if (c.stored)
            settings.setText("hubSiteURL", c.stored);
        else
            settings.remove("hubSiteURL");
        EXPECT_EQ(model().hubSiteURL(), c.site) << (c.stored ? c.stored : "none");
    }
}

// A desktop's start-up settings switch an entry off by hiding it; a hidden entry is off, and switching on
// replaces it.
TEST_F(AppModelProperties, AHiddenEntryIsOff) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(LoginItem::entryPath()).path()));
    QFile entry(LoginItem::entryPath());
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // Complete apart from the Hidden line, so that line is what makes the item read as off
    // although the file exists.
    entry.write("[Desktop Entry]\nType=Application\nExec=quillop\nHidden=true\n");
    entry.close();
    AppModel& m = model();
    EXPECT_FALSE(m.launchAtLogin());
    m.setLaunchAtLogin(true);
    // Asks a login item made just now, which knows nothing of the set above, so the answer doesn't
    // rest on the model's own value.
    EXPECT_TRUE(LoginItem(QCoreApplication::applicationFilePath()).isEnabled());
    EXPECT_TRUE(m.launchAtLogin());
}

// A file where the autostart folder should be: the switch says why and goes back to what the item is.
TEST_F(AppModelProperties, LaunchAtLoginThatCantBeChangedSaysWhyAndGoesBack) {
    // The parent is made, then a plain file takes the folder's name. Creating an entry below a
    // file fails whatever rights the tests run with, which a write-protected folder wouldn't
    // ensure for root.
    const QString folder = QFileInfo(LoginItem::entryPath()).path();
    QDir().mkpath(QFileInfo(folder).path());
    QFile inTheWay(folder);
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();

    AppModel& m = model();
    const int& changes = count(&AppModel::launchAtLoginChanged);
    std::vector<bool> seen;
    // Reads the property inside the signal, so the list holds what an observer would see at each
    // announcement, not just the final value.
    QObject::connect(&m, &AppModel::launchAtLoginChanged, &m, [&] { seen.push_back(m.launchAtLogin()); });
    m.setLaunchAtLogin(true);
    EXPECT_FALSE(m.launchAtLogin());
    // One announcement for the switch going on, one for it going back. An observer that followed
    // the first would show the wrong state if the second were missing.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    ASSERT_TRUE(m.message());
    EXPECT_EQ(m.message()->text,
              "Couldn't change Launch at Login: " + folder.toStdString() + " is a file, not a folder.");
    EXPECT_TRUE(m.message()->isError);
    EXPECT_TRUE(QFileInfo(folder).isFile()) << "nothing of the user's is removed";
}

// A name is cleaned before it is compared: one that cleans down to the current name changes nothing, and
// observers only ever see clean names.
struct AirPrintNameCase {
    const char* what;
    std::string assigned;
    std::string name;
    // Whether the clean name differs from "Desk", the name each row starts from.
    bool changes;
};

void PrintTo(const AirPrintNameCase& c, std::ostream* out) {
    *out << c.what;
}

class AirPrintName : public AppModelProperties, public ::testing::WithParamInterface<AirPrintNameCase> {};

// Sets a known name first, then the row's text, and checks that the announcement, the server
// generation and the stored name all follow the cleaned text.
TEST_P(AirPrintName, IsCleanedThenCompared) {
    const AirPrintNameCase& c = GetParam();
    AppModel& m = model();
    m.setAirPrintName("Desk");
    // Read after "Desk" is set, and the observer is connected later still, so neither counts that
    // first set.
    const int generation = m.serverGeneration();
    std::vector<std::string> seen;
    QObject::connect(&m, &AppModel::airPrintNameChanged, &m, [&] { seen.push_back(m.airPrintName()); });

    m.setAirPrintName(c.assigned);
    EXPECT_EQ(m.airPrintName(), c.name);
    // The list holds names as read during the signal. For " Office\n" it must be exactly "Office"
    // once; an announcement made before the cleaning would show the padded text here.
    EXPECT_EQ(seen, c.changes ? std::vector<std::string>{c.name} : std::vector<std::string>{});
    EXPECT_EQ(m.serverGeneration(), generation + (c.changes ? 1 : 0)) << "a restart only for a new name";
    // Holds for unchanged rows too: "  Desk  " leaves "Desk" in the settings, not the padded text.
    EXPECT_EQ(stored().value("airPrintName").toString().toStdString(), c.name);
}

// "same" and "padded" both come down to "Desk" and change nothing. A name of blanks alone becomes
// "Quillop", and 70 letters are cut to the first 63; both differ from "Desk", so each is announced
// and raises the generation by one.
INSTANTIATE_TEST_SUITE_P(Table, AirPrintName,
                         ::testing::Values(AirPrintNameCase{"same", "Desk", "Desk", false},
                                           AirPrintNameCase{"padded", "  Desk  ", "Desk", false},
                                           AirPrintNameCase{"paddedNew", " Office\n", "Office", true},
                                           AirPrintNameCase{"blank", "   ", "Quillop", true},
                                           AirPrintNameCase{"tooLong", std::string(70, 'a'), std::string(63, 'a'),
                                                            true}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace quillop
