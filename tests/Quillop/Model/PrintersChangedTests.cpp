// The printers as the windows read them, through the real manager over a scripted central: what the views read is
// the manager's own, and each change reaches them as one printersChanged, however many signals it is made of.
#include "PrinterProtocol/MXW01Command.h"
#include "Quillop/Model/ManagedModel.h"

namespace quillop {
namespace {

using namespace std::chrono_literals;

using PrintersChangedTest = test::ManagedModelTest;

struct ChangeCase {
    const char* what;
    // Done before counting, when the change needs a step of its own first.
    std::function<void(PrintersChangedTest&)> before;
    std::function<void(PrintersChangedTest&)> change;
    // The change reached the manager.
    std::function<bool(PrintersChangedTest&)> done;
};

void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.what;
}

class PrintersChange : public PrintersChangedTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(PrintersChange, IsAnnouncedOnce) {
    const ChangeCase& c = GetParam();
    if (c.before) c.before(*this);
    test::settle(clock);
    notices = 0;
    c.change(*this);
    EXPECT_EQ(notices, 0) << "announced on the next turn, once the change is complete";
    test::runFor(clock, 2s);
    EXPECT_TRUE(c.done(*this));
    EXPECT_EQ(notices, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintersChange,
    ::testing::Values(
        // The request is a change of its own (a log line); the reply comes later.
        ChangeCase{"statusReply",
                   [](PrintersChangedTest& t) {
                       t.desk->behaviour.battery = 55;
                       t.deskPrinter()->requestStatus();
                   },
                   [](PrintersChangedTest&) {},
                   [](PrintersChangedTest& t) { return t.deskConnection().status()->battery == 55; }},
        ChangeCase{"rename",
                   {},
                   [](PrintersChangedTest& t) { EXPECT_TRUE(t.appPrinters().rename(*t.deskPrinter(), "Shelf")); },
                   [](PrintersChangedTest& t) {
                       return t.deskConnection().name() == "Shelf" && t.manager().kept().printers()[0].name == "Shelf";
                   }},
        ChangeCase{"intensity",
                   {},
                   [](PrintersChangedTest& t) { t.appPrinters().setIntensity(*t.deskPrinter(), 60); },
                   [](PrintersChangedTest& t) { return t.deskConnection().intensity() == 60; }},
        ChangeCase{"virtualPrinter",
                   {},
                   [](PrintersChangedTest& t) { t.appPrinters().addVirtualPrinter(); },
                   [](PrintersChangedTest& t) { return t.manager().kept().virtualPrinter().has_value(); }},
        ChangeCase{"bluetoothOff",
                   {},
                   [](PrintersChangedTest& t) { t.central->setState(CentralState::poweredOff); },
                   [](PrintersChangedTest& t) {
                       return t.appPrinters().bluetooth() == BluetoothState::unavailable(BluetoothState::offText) &&
                              !t.deskConnection().isReady();
                   }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PrintersChangedTest, TheRowsOfAPrintAnnounceNothing) {
    // A print changes the printer's state, intensity in use and log at its start and end; its rows change none of
    // them, so a long print is announced as often as a short one.
    const int shortPrint = noticesPrinting(8);
    EXPECT_GE(shortPrint, 2) << "the print's start and end";
    EXPECT_EQ(noticesPrinting(200), shortPrint);
    EXPECT_EQ(desk->rowsReceived(), 200 + 1) << "the blank row first";
}

TEST_F(PrintersChangedTest, TheViewsReadTheManagersOwnState) {
    AppPrinters& app = model->printers();
    const auto printer = deskPrinter();
    PrinterConnection& connection = deskConnection();

    desk->behaviour.problemCode = 1;
    printer->requestStatus();
    test::runFor(clock, 2s);
    ASSERT_TRUE(connection.status());
    EXPECT_EQ(printer->headline(), "Desk is ready");
    EXPECT_EQ(printer->details(), details(connection));
    EXPECT_EQ(printer->details()->rfind("Out of paper · Battery 80%", 0), 0u) << *printer->details();
    EXPECT_EQ(printer->model(), connection.model());
    EXPECT_EQ(printer->version(), "1.9.3.1.1");
    EXPECT_EQ(printer->intensity(), 100);
    EXPECT_EQ(app.summary(), "Desk is ready");
    EXPECT_FALSE(app.headline());
    EXPECT_TRUE(app.anyReady());
    EXPECT_FALSE(app.anyPrinting());
    EXPECT_FALSE(app.isAdding());
    EXPECT_EQ(app.log(), manager().log());

    // The paper feed goes out as the printer's command.
    printer->feedPaper(30);
    test::runFor(clock, 1s);
    EXPECT_EQ(desk->commands().back(), MXW01Command::ejectPaper(30).packet().bytes());

    // The adding state and the manager's own line.
    app.startAdding();
    EXPECT_TRUE(app.isAdding());
    EXPECT_EQ(app.headline(), manager().headline());
    EXPECT_EQ(app.headline(), "Looking for a printer to add…");
    app.stopAdding();
    EXPECT_FALSE(app.isAdding());

    // With Bluetooth off only the virtual printer is shown.
    app.addVirtualPrinter();
    central->setState(CentralState::poweredOff);
    test::settle(clock);
    const auto shown = app.shownPrinters();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0]->isVirtual());
    EXPECT_EQ(app.summary(), manager().summary());
    EXPECT_EQ(app.summary(), "Virtual is ready\nBluetooth is off.");
    EXPECT_EQ(app.headline(), "Bluetooth is off.");
}

TEST_F(PrintersChangedTest, ManagementGoesThroughTheManager) {
    AppPrinters& app = model->printers();
    app.addVirtualPrinter();
    const auto screen = app.printers().at(1);
    EXPECT_EQ(app.nameProblem(*screen, "desk"), "Another printer is called Desk.");
    EXPECT_FALSE(app.rename(*screen, "desk"));

    app.makeDefault(*screen);
    EXPECT_EQ(manager().defaultPrinter()->id(), screen->id());
    app.move(*screen, +1);
    EXPECT_EQ(manager().defaultPrinter()->id(), desk->identifier());

    const auto before = manager().log().size();
    app.reconnect();
    EXPECT_EQ(manager().log().at(before), "Reconnecting");

    // A printer that is gone: the operations leave the list alone.
    app.forget(*screen);
    ASSERT_EQ(manager().kept().printers().size(), 1u);
    EXPECT_FALSE(app.rename(*screen, "Screen"));
    app.makeDefault(*screen);
    app.forget(*screen);
    EXPECT_EQ(manager().kept().printers().size(), 1u);
    EXPECT_EQ(manager().defaultPrinter()->id(), desk->identifier());
}

} // namespace
} // namespace quillop
