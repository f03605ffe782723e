// The printers' status lines and the hub's waiting prints: the lines worked out from the model, and the view that
// follows each change of a real printer once.
#include "Quillop/MainWindow/PrintersStatusView.h"
#include "Quillop/MainWindow/Sidebar.h"
#include "Quillop/Model/FakeModel.h"
#include "Quillop/Model/ManagedModel.h"

namespace quillop {
namespace {

using namespace std::chrono_literals;
using test::FakeAppPrinter;
using test::FakePrinters;

// One row of the table: keep fills the printers, simulate sets the switch, and status is the
// complete answer expected. The name in what also becomes the test's name, so it may hold only
// letters, digits and underscores and must be unique.
struct StatusCase {
    const char* what;
    std::function<void(FakePrinters&)> keep;
    bool simulate;
    PrintersStatus status;
};

// GoogleTest finds this function by its name and argument type and uses it to print a parameter.
// Without it, a failure would show the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.what;
}

// Adds the printer most rows start from and returns it, so a row can change it further. The
// reading and its text are set separately and have to be kept in step by hand: 80 and 31 appear in
// both.
FakeAppPrinter& keptDesk(FakePrinters& p) {
    auto& desk = p.add("Desk");
    desk.lastStatus = PrinterStatus{PrinterStatus::State::standby, 80, 31, std::nullopt};
    desk.detailsText = "Battery 80% · 31 °C";
    return desk;
}

// FakeModelTest is already a fixture, so only the parameter interface is added to it;
// TestWithParam would bring in a second test base.
class PrintersStatusLines : public test::FakeModelTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(PrintersStatusLines, SayWhatThePrintersDo) {
    const StatusCase& c = GetParam();
    // The set-up is added before model() is first called, and the other test with a fake model
    // keeps the same order. The printers should be in place before anything is worked out from
    // them.
    printerSetUps.push_back(c.keep);
    model().setSimulate(c.simulate);
    EXPECT_EQ(printersStatus(model()), c.status);
}

// The same text as keptDesk gives its printer, so the rows that use it show that the details pass
// into the line unchanged.
const std::string details = "Battery 80% · 31 °C";

INSTANTIATE_TEST_SUITE_P(
    Table, PrintersStatusLines,
    ::testing::Values(StatusCase{"nothing", [](FakePrinters&) {}, false, {}},
                      StatusCase{"oneReadyPrinter",
                                 [](FakePrinters& p) { keptDesk(p); },
                                 false,
                                 {{{"Desk is ready", details, true, false, "printer.fill"}}, false}},
                      StatusCase{"twoPrintersMarkTheDefault",
                                 [](FakePrinters& p) {
                                     // Desk is added first, which makes it the default. It is
                                     // marked as such only because a second printer follows;
                                     // alone, as in the row before, it has no mark.
                                     keptDesk(p);
                                     auto& shelf = p.add("Shelf");
                                     shelf.ready = false;
                                     shelf.headlineText = "Shelf is connecting…";
                                 },
                                 false,
                                 {{{"Desk is ready (default)", details, true, false, "printer.fill"},
                                   {"Shelf is connecting…", std::nullopt, false, false, "printer"}},
                                  false}},
                      StatusCase{"outOfPaperIsAProblem",
                                 [](FakePrinters& p) {
                                     // The problem sets the line's problem flag but doesn't touch
                                     // readiness: the headline still says ready and the icon stays
                                     // filled.
                                     auto& desk = keptDesk(p);
                                     desk.lastStatus->problem = PrinterStatus::Problem::noPaper();
                                     desk.detailsText = "Out of paper · Battery 80% · 31 °C";
                                 },
                                 false,
                                 {{{"Desk is ready", "Out of paper · Battery 80% · 31 °C", true, true, "printer.fill"}},
                                  false}},
                      StatusCase{"aVirtualPrinterWhetherReadyOrNot",
                                 [](FakePrinters& p) { p.add("Virtual", KeptPrinters::Kind::virtual_).ready = false; },
                                 false,
                                 {{{"Virtual is ready", std::nullopt, false, false, "laptopcomputer"}}, false}},
                      StatusCase{"theManagersOwnLineComesLast",
                                 [](FakePrinters& p) {
                                     // The manager's line adds a second line but not a second
                                     // printer, so Virtual isn't marked as the default.
                                     p.add("Virtual", KeptPrinters::Kind::virtual_);
                                     p.managerHeadline = "Bluetooth is off.";
                                 },
                                 false,
                                 {{{"Virtual is ready", std::nullopt, true, false, "laptopcomputer"},
                                   {"Bluetooth is off.", std::nullopt, false, false, "printer"}},
                                  false}},
                      StatusCase{"simulatingWithoutPrinters", [](FakePrinters&) {}, true, {{}, true}},
                      StatusCase{"simulatingAfterTheLines",
                                 [](FakePrinters& p) { keptDesk(p); },
                                 true,
                                 {{{"Desk is ready", details, true, false, "printer.fill"}}, true}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(HubWaiting, CountsThePrintsThatWait) {
    // Nothing waiting gives an empty text rather than a sentence, unlike the function of the same
    // name for the settings page.
    EXPECT_EQ(hubWaitingText(0), "");
    EXPECT_EQ(hubWaitingText(1), "1 print waits for you");
    EXPECT_EQ(hubWaitingText(4), "4 prints wait for you");
}

class StatusViews : public test::FakeModelTest {};

// Goes from one ready printer, through simulation, to nothing at all, and checks that the views
// and the area around them are hidden at the end.
TEST_F(StatusViews, TheSidebarsStatusAreaTakesNoSpaceWithNothingToSay) {
    printerSetUps.push_back([](FakePrinters& p) { keptDesk(p); });
    AppModel& m = model();
    Sidebar sidebar(m);
    PrintersStatusView& view = sidebar.printersStatus();
    ASSERT_EQ(view.shown().lines.size(), 1u);
    // The sidebar itself is never shown here, so isVisible would be false throughout. isHidden
    // tells whether the view was hidden on its own account.
    EXPECT_FALSE(view.isHidden());
    EXPECT_TRUE(sidebar.hubWaiting().isHidden()) << "no print waits";

    m.setSimulate(true);
    // Read straight after the switch, without letting the clock run, so this change has to reach
    // the view at once.
    EXPECT_TRUE(view.shown().simulating);
    // Both reasons to show something must go: the only printer is forgotten first, then simulation
    // is switched off. Either one left would keep the area in sight.
    printers->forget(fake(0));
    m.setSimulate(false);
    // Lets the work still waiting on the test clock finish before the view is expected to be empty
    // and hidden.
    test::settle(clock);
    EXPECT_TRUE(view.shown().isEmpty());
    EXPECT_TRUE(view.isHidden());
    EXPECT_TRUE(view.parentWidget()->isHidden()) << "the area around the views goes with them";
}

using LiveStatusView = test::ManagedModelTest;

// A status reply of a real printer comes as several signals of the manager and its connection: the view is made
// anew once for it, and shows the new reading.
TEST_F(LiveStatusView, FollowsEachStatusChangeOnce) {
    PrintersStatusView view(*model);
    // Refreshes are counted from here, so those made while the view was being built don't matter.
    const int before = view.refreshes();
    desk->behaviour.battery = 55;
    deskPrinter()->requestStatus();
    // The reply doesn't come within the call that asks for it; the clock has to run before the new
    // reading can be expected.
    test::runFor(clock, 2s);
    const int afterRequest = view.refreshes();
    EXPECT_EQ(afterRequest - before, notices) << "one refresh per notice";
    ASSERT_EQ(view.shown().lines.size(), 1u);
    // Searches for the number alone, so the test doesn't depend on the rest of the details. A
    // failure prints the text found, or none.
    EXPECT_NE(view.shown().lines[0].details.value_or("").find("55%"), std::string::npos)
        << view.shown().lines[0].details.value_or("none");

    // Starts the second count of notices at the same moment as afterRequest, so the two can be
    // compared for the next request alone.
    notices = 0;
    desk->behaviour.problemCode = 1;
    deskPrinter()->requestStatus();
    test::runFor(clock, 2s);
    // Equal counts rule out both a missed change and a second refresh for the same one. The limit
    // below then keeps the notices themselves few, which equality alone wouldn't show.
    EXPECT_EQ(view.refreshes() - afterRequest, notices);
    EXPECT_LE(notices, 2) << "the request and the reply, at most";
    EXPECT_TRUE(view.shown().lines[0].isProblem);
}

} // namespace
} // namespace quillop
