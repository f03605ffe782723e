// What the row that adds printers shows, by the state of Bluetooth and of the printers.
#include "Quillop/MainWindow/Settings/AddPrinterView.h"
#include "Quillop/Model/FakePrinters.h"

#include <gtest/gtest.h>

namespace quillop {
namespace {

using test::FakePrinters;
using Kind = KeptPrinters::Kind;
using State = AddPrinterView::State;

// Each case sets up fresh printers, asks addPrinterView once and checks the whole answer. The rows
// differ in Bluetooth state, the manager's line and whether a Bluetooth printer is kept, since
// state and cancel depend on these together.
TEST(AddPrinterView, FollowsWhatThePrintersAreDoing) {
    struct Case {
        const char* what;
        BluetoothState bluetooth;
        // What the printers say they are doing, as the manager words it.
        std::optional<std::string> headline;
        // Decides whether work in progress can be cancelled: the two connecting rows differ only
        // in this, and only the one that keeps a Bluetooth printer offers Cancel.
        bool bluetoothPrinterKept;
        State state;
        bool cancel;
    };
    const std::optional<std::string> none;
    for (const Case& c : {
             Case{"unavailable", BluetoothState::unavailable("Bluetooth is off."), "Bluetooth is off.", true,
                  State::blocked, false},
             Case{"starting", BluetoothState::starting(), "Starting Bluetooth…", true, State::blocked, false},
             Case{"connecting", BluetoothState::on(), "Connecting to a printer nearby (1A2B3C4D)…", true,
                  State::working, true},
             Case{"connecting with none kept", BluetoothState::on(), "Connecting to a printer nearby (1A2B3C4D)…",
                  false, State::working, false},
             Case{"searching", BluetoothState::on(), "Looking for a printer to add…", true, State::working, true},
             // With no Bluetooth printer kept the printers look by themselves, and that can't be cancelled.
             Case{"searching with none kept", BluetoothState::on(), "Looking for a printer…", false, State::working,
                  false},
             Case{"idle", BluetoothState::on(), none, true, State::idle, false},
         }) {
        SCOPED_TRACE(c.what);
        FakePrinters printers;
        printers.bluetoothState = c.bluetooth;
        printers.managerHeadline = c.headline;
        if (c.bluetoothPrinterKept) printers.add("Desk");
        // The virtual printer is there in each case, so the list is never empty. The rows with
        // none kept therefore prove that only Bluetooth printers count towards Cancel.
        printers.add("Virtual", Kind::virtual_);
        const AddPrinterView view = addPrinterView(printers);
        EXPECT_EQ(view.state, c.state);
        // With no line from the manager, as in the idle case, the headline is an empty string.
        EXPECT_EQ(view.headline, c.headline.value_or(""));
        EXPECT_EQ(view.showsCancel, c.cancel);
        // At most two printers are kept here, far below the limit, so adding stays enabled even
        // while Bluetooth is blocked or a search is running.
        EXPECT_TRUE(view.addEnabled);
        EXPECT_EQ(view.addTip, AddPrinterView::searchTip);
    }
}

// The limit counts both kinds together: 8 Bluetooth printers and a virtual one make 9, which
// leaves room, while 9 and a virtual one make 10, which doesn't.
TEST(AddPrinterView, AMacKeepsTenPrintersAndOneVirtualPrinter) {
    struct Case {
        int bluetooth;
        bool virtualKept;
        bool addEnabled;
        std::string addTip;
        // Depends only on whether a virtual printer is kept. With 10 Bluetooth printers and no
        // virtual one the button is still shown, though disabled.
        bool showsAddVirtual;
    };
    const std::string search = AddPrinterView::searchTip;
    for (const Case& c : {
             Case{0, false, true, search, true},
             Case{9, false, true, search, true},
             Case{10, false, false, "A Mac can keep 10 printers.", true},
             Case{8, true, true, search, false},
             Case{9, true, false, "A Mac can keep 10 printers.", false},
         }) {
        SCOPED_TRACE(std::to_string(c.bluetooth) + " Bluetooth printers" + (c.virtualKept ? " and a virtual one" : ""));
        FakePrinters printers;
        for (int i = 0; i < c.bluetooth; ++i) printers.add("Printer " + std::to_string(i + 1));
        if (c.virtualKept) printers.add("Virtual", Kind::virtual_);
        const AddPrinterView view = addPrinterView(printers);
        EXPECT_EQ(view.state, State::idle);
        EXPECT_EQ(view.addEnabled, c.addEnabled);
        EXPECT_EQ(view.addTip, c.addTip);
        EXPECT_EQ(view.showsAddVirtual, c.showsAddVirtual);
        // Shown or not, it follows the same limit.
        EXPECT_EQ(view.addVirtualEnabled, c.addEnabled);
    }
}

} // namespace
} // namespace quillop
