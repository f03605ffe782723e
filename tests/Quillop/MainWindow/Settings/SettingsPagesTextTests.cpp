// The wording and rules of the AirPrint, Local HTTP and Quillop Hub settings pages.
#include "Quillop/MainWindow/Settings/AirPrintSettingsText.h"
#include "Quillop/MainWindow/Settings/HTTPSettingsText.h"
#include "Quillop/MainWindow/Settings/HubSettingsText.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

namespace quillop {
namespace {

using Status = AppModel::HubStatus;

// Ends each status that says the printer is advertised, whether under one name or several; the off
// and not advertised texts go without it.
constexpr const char* paperSizes = "The 48 × 68 mm paper size prints at full size; A6, A5 and A4 shrink to fit.";

// The rules are tried in order: switched off, then not advertised, then the number of names. The
// rows overlap on purpose: the first is off although it is advertised under a name, and the third
// has two names but still says that the server isn't listening.
TEST(AirPrintSettingsText, TheStatusFollowsTheFirstRuleThatApplies) {
    struct Case {
        const char* name;
        bool enabled;
        bool advertising;
        // None falls back to the stored name, one is quoted by itself, and two or more are listed
        // in the order given, each in its own quotes with commas between.
        std::vector<std::string> advertised;
        std::string expected;
    };
    const std::string several = "With several printers, there's one each, named after it: ";
    const std::vector<Case> cases{
        {"off", false, true, {"Desk"}, "Off: iPhones and Macs won't see the printer."},
        {"offAndNotAdvertised", false, false, {}, "Off: iPhones and Macs won't see the printer."},
        {"notAdvertised",
         true,
         false,
         {"Desk Left", "Desk Right"},
         "Not advertised yet: the server isn't listening. Its port is under Local HTTP."},
        {"oneName",
         true,
         true,
         {"Desk"},
         std::string("iPhones and Macs on this network list it as “Desk”. ") + paperSizes},
        {"noNameTheStoredOne",
         true,
         true,
         {},
         std::string("iPhones and Macs on this network list it as “Stored”. ") + paperSizes},
        {"two", true, true, {"Desk Left", "Desk Right"}, several + "“Desk Left”, “Desk Right”. " + paperSizes},
        {"three", true, true, {"A", "B", "C"}, several + "“A”, “B”, “C”. " + paperSizes},
    };
    // The stored name is passed in every case but may show up only where printers are advertised
    // without any names.
    for (const Case& c : cases)
        EXPECT_EQ(AirPrintSettingsText::statusText(c.enabled, c.advertising, c.advertised, "Stored"), c.expected)
            << c.name;
}

// The flag beside the text is the red one. A failure shows its own message unchanged; the other
// states have fixed words, and the port, 8631 here, isn't among them.
TEST(HTTPSettingsText, TheStatusNamesTheStateAndOnlyAFailureIsRed) {
    using Text = HTTPSettingsText::Status;
    EXPECT_EQ(HTTPSettingsText::statusText(HTTPServerState::listening(8631)), (Text{"Listening", false}));
    EXPECT_EQ(HTTPSettingsText::statusText(HTTPServerState::failed("Bad port")), (Text{"Bad port", true}));
    EXPECT_EQ(HTTPSettingsText::statusText(HTTPServerState::failed("Port in use by another app")),
              (Text{"Port in use by another app", true}));
    EXPECT_EQ(HTTPSettingsText::statusText(HTTPServerState::stopped()), (Text{"Off", false}));
    EXPECT_EQ(HTTPSettingsText::statusText(HTTPServerState::starting()), (Text{"Starting…", false}));
}

TEST(HTTPSettingsText, TheAddressShowsOnlyWhileTheAPIIsOnAndListening) {
    // Tries all eight pairs of switch and state. Just one of them, enabled and listening, may show
    // the address.
    for (const bool enabled : {false, true})
        for (const auto& state : {HTTPServerState::listening(8631), HTTPServerState::starting(),
                                  HTTPServerState::failed("Bad port"), HTTPServerState::stopped()})
            EXPECT_EQ(HTTPSettingsText::showsAddress(enabled, state),
                      enabled && state.kind == HTTPServerState::Kind::listening)
                << enabled << " " << state.description();
    // Either flag is enough to enable the section; it is disabled only when both are false.
    EXPECT_FALSE(HTTPSettingsText::serverSectionEnabled(false, false));
    EXPECT_TRUE(HTTPSettingsText::serverSectionEnabled(true, false));
    EXPECT_TRUE(HTTPSettingsText::serverSectionEnabled(false, true));
}

TEST(HTTPSettingsText, APortIsAWholeNumberInTheLocaleWithoutGroupSeparators) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The port is written as plain digits in any of these locales: 70000 in German must not become
    // 70.000, which parsePort would refuse to read back.
    EXPECT_EQ(HTTPSettingsText::portText(8631, english), "8631");
    EXPECT_EQ(HTTPSettingsText::portText(70000, german), "70000");
    EXPECT_EQ(HTTPSettingsText::portText(-1, english), "-1");

    struct Case {
        const char* text;
        QLocale locale;
        std::optional<int> port;
    };
    // Outer spaces are accepted, but the rest must be a whole number without separators. 8,631 in
    // English and 8.631 in German are refused although each is how its locale groups 8631. The
    // last row has eleven digits, more than an int can hold, and gives no port rather than a
    // cut-off one.
    const std::vector<Case> cases{
        {"8631", english, 8631},
        {" 8632 ", english, 8632},
        // Range is the server's business: any whole number is written.
        {"0", english, 0},
        {"70000", german, 70000},
        {"-5", english, -5},
        {"abc", english, std::nullopt},
        {"", english, std::nullopt},
        {"86a1", english, std::nullopt},
        {"8631.5", english, std::nullopt},
        {"8,631", english, std::nullopt},
        {"8.631", german, std::nullopt},
        {"99999999999", english, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HTTPSettingsText::parsePort(c.text, c.locale), c.port)
            << c.text << " in " << c.locale.name().toStdString();
}

// Times written as the test can read them.
std::string at(Date date) {
    // Counts whole seconds since the epoch, so a date made from 1000 seconds reads T1000 whatever
    // the time zone or locale of the machine.
    return "T" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count());
}

// Until a check-in has ended with a result to tell, the text is Not yet; a move to another address
// counts as such too. A problem or a failed check-in shows its message.
TEST(HubSettingsText, TheLastCheckInReadsTheStatus) {
    const Date when = Date(std::chrono::seconds(1000));
    // Wraps the counts of a finished check-in in a status with the fixed time. The first count is
    // what was printed and the second what was left waiting; the third never reaches the text, as
    // the row with only a 4 there shows just the time.
    const auto checkedIn = [&](CheckIn::Done done) { return Status{Status::CheckedIn{when, {done}}}; };
    struct Case {
        const char* name;
        Status status;
        std::string text;
        // Checked against isFailure, which must agree with the text: red for a problem and a
        // failed check-in, but not for an unlinked hub.
        bool red;
    };
    const std::vector<Case> cases{
        {"idle", {Status::Idle{}}, "Not yet", false},
        {"linking", {Status::Linking{}}, "Not yet", false},
        {"problem", {Status::Problem{"The hub's token is missing."}}, "The hub's token is missing.", true},
        {"printedTwoLeftOne", checkedIn({2, 1, 5}), "T1000, printed 2, 1 waiting for the printer", false},
        {"printedOne", checkedIn({1, 0, 0}), "T1000, printed 1", false},
        {"leftThree", checkedIn({0, 3, 0}), "T1000, 3 waiting for the printer", false},
        {"nothing", checkedIn({0, 0, 4}), "T1000", false},
        {"failed",
         {Status::CheckedIn{when, {CheckIn::Failed{"The hub didn't answer."}}}},
         "Couldn't, at T1000. The hub didn't answer.",
         true},
        {"unlinked", {Status::CheckedIn{when, {CheckIn::Unlinked{}}}}, "Unlinked", false},
        {"moved", {Status::CheckedIn{when, {CheckIn::Moved{"https://new.example"}}}}, "Not yet", false},
    };
    for (const Case& c : cases) {
        // The function at is handed over as the way to write times, which keeps this wording free
        // of the locale; the real format has its own test below.
        EXPECT_EQ(HubSettingsText::hubStatusText(c.status, at), c.text) << c.name;
        EXPECT_EQ(HubSettingsText::isFailure(c.status), c.red) << c.name;
    }
}

TEST(HubSettingsText, TheTimeIsTheLocalesShortTimeWithoutADate) {
    // The time is built in the machine's local zone and shown in local time again, so 14:05 comes
    // out in whichever zone the test runs. The 31 seconds must be dropped.
    const QDateTime local(QDate(2025, 5, 1), QTime(14, 5, 31));
    const Date date = Date(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
    EXPECT_EQ(HubSettingsText::shortTime(date, QLocale(QLocale::German, QLocale::Germany)), "14:05");
    const std::string american = HubSettingsText::shortTime(date, QLocale(QLocale::English, QLocale::UnitedStates));
    // The start and the PM are checked apart, because the space between them can be a different
    // character from one version of the locale data to another.
    EXPECT_EQ(american.rfind("2:05", 0), 0u) << american;
    EXPECT_NE(american.find("PM"), std::string::npos) << american;
}

TEST(HubSettingsText, NotLinkedSaysWhetherALinkIsBeingMadeAndShowsAProblem) {
    EXPECT_EQ(HubSettingsText::notLinkedStatus({Status::Linking{}}), "Linking…");
    EXPECT_EQ(HubSettingsText::notLinkedStatus({Status::Idle{}}), "Not linked");
    // A problem doesn't change the status line. Its reason comes from problemText, which has no
    // value when there is no problem.
    EXPECT_EQ(HubSettingsText::notLinkedStatus({Status::Problem{"Gone"}}), "Not linked");
    EXPECT_EQ(HubSettingsText::problemText({Status::Problem{"Gone"}}), "Gone");
    EXPECT_EQ(HubSettingsText::problemText({Status::Linking{}}), std::nullopt);
}

TEST(HubSettingsText, TheWaitingCountTheFootnoteAndTheConfirmation) {
    EXPECT_EQ(HubSettingsText::hubWaitingText(0), "Nothing waits for your approval.");
    EXPECT_EQ(HubSettingsText::hubWaitingText(1), "1 print waits for your approval.");
    EXPECT_EQ(HubSettingsText::hubWaitingText(3), "3 prints wait for your approval.");
    // The count is written without a group separator, and only 1 takes the singular.
    EXPECT_EQ(HubSettingsText::hubWaitingText(1000), "1000 prints wait for your approval.");

    // The flag chooses between the two ways prints arrive: false means a check every minute, true
    // means within seconds.
    EXPECT_EQ(HubSettingsText::linkedNote("Ann", false),
              "Prints sent to Ann come out here. It checks for new ones every minute.");
    EXPECT_EQ(HubSettingsText::linkedNote("Ann", true),
              "Prints sent to Ann come out here. New ones arrive within seconds.");

    EXPECT_EQ(HubSettingsText::unlinkMessage("Ann"), "Prints sent to Ann won't come out here until it's linked again.");
    // Without a name the message speaks to the reader as you, so the sentence still holds
    // together.
    EXPECT_EQ(HubSettingsText::unlinkMessage(std::nullopt),
              "Prints sent to you won't come out here until it's linked again.");
}

TEST(HubSettingsText, TheHubIsShownByItsHostAsTheAddressWritesIt) {
    EXPECT_EQ(HubSettingsText::hubHost("https://hub.example.com"), "hub.example.com");
    // Scheme, port and path are all dropped, leaving only the host.
    EXPECT_EQ(HubSettingsText::hubHost("https://hub.example.com:8443/team"), "hub.example.com");
    EXPECT_EQ(HubSettingsText::hubHost("http://127.0.0.1:9000"), "127.0.0.1");
    // Text in which no host can be found is shown as it is, so the page isn't left blank.
    EXPECT_EQ(HubSettingsText::hubHost("not a url"), "not a url");
}

} // namespace
} // namespace quillop
