// What a kept printer's settings section shows, worked out from the printers, the printer, the simulation switch
// and the name field.
#include "Quillop/MainWindow/Settings/KeptPrinterView.h"
#include "Quillop/Model/FakePrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillop {
namespace {

using test::FakeAppPrinter;
using test::FakePrinters;
using Kind = KeptPrinters::Kind;

// Kept printers named after their places: Desk, Shelf, Hall.
struct Kept {
    // The pointers in list refer to printers added to this member, so they are of use only while
    // this object lives. A copy of Kept must not be used in its place, as its list would not
    // follow its own printers.
    FakePrinters printers;
    std::vector<FakeAppPrinter*> list;
    // The count may be 0 to 3; a larger one would read past the end of the three names. The first
    // one added, Desk, takes the default's place.
    explicit Kept(int count) {
        const char* names[] = {"Desk", "Shelf", "Hall"};
        for (int i = 0; i < count; ++i) list.push_back(&printers.add(names[i]));
    }
    // Position counts from 0, and one outside the list throws from at(). An empty field stands for
    // the printer's own name, that is, a field nobody has edited, so this helper can't try a truly
    // empty name; the blank case below uses spaces instead.
    KeptPrinterView view(int position, std::string_view field = {}, bool simulate = false) const {
        const FakeAppPrinter& printer = *list.at(std::size_t(position));
        return keptPrinterView(printers, printer, simulate, field.empty() ? printer.name() : field);
    }
};

// Position 0 is the default, but its header says so only when there is another printer to tell it
// from. Up is enabled for any position but the first, down for any but the last.
TEST(KeptPrinterView, TheHeaderAndTheMovesFollowTheKeptOrder) {
    struct Case {
        int count;
        int position;
        std::string header;
        bool moves;
        bool upEnabled;
        // The top tip belongs to position 1 alone, where one step up reaches the first place. From
        // position 2 a step up only reaches position 1, so Hall gets the plain tip, as does the
        // first printer, whose button is disabled.
        std::string upTip;
        bool downEnabled;
        bool makeDefault;
    };
    const std::string up = KeptPrinterView::upTip;
    const std::string top = KeptPrinterView::toTheTopTip;
    for (const Case& c : {
             // One printer: the plain title, nothing to move, nothing to make the default.
             Case{1, 0, "This Mac's Printer", false, false, up, false, false},
             Case{2, 0, "Desk (default)", true, false, up, true, false},
             Case{2, 1, "Shelf", true, true, top, false, true},
             Case{3, 0, "Desk (default)", true, false, up, true, false},
             Case{3, 1, "Shelf", true, true, top, true, true},
             Case{3, 2, "Hall", true, true, up, false, true},
         }) {
        SCOPED_TRACE(std::to_string(c.count) + " printers, position " + std::to_string(c.position));
        // The Kept is a temporary that is gone at the end of this statement, so the checks below
        // need a view that holds nothing pointing into it.
        const KeptPrinterView view = Kept(c.count).view(c.position);
        EXPECT_EQ(view.header, c.header);
        EXPECT_EQ(view.hasMoveButtons, c.moves);
        EXPECT_EQ(view.moveUpEnabled, c.upEnabled);
        EXPECT_EQ(view.moveUpTip, c.upTip);
        EXPECT_EQ(view.moveDownEnabled, c.downEnabled);
        EXPECT_EQ(view.showsMakeDefault, c.makeDefault);
    }
}

// Edited means that the field differs from the kept name in any way, even by case or outer spaces.
// Rename also needs a name without a problem, so in each row with a problem the field is edited
// but can't be applied.
TEST(KeptPrinterView, TheNameFieldShowsWhyANameCantBeGiven) {
    struct Case {
        std::string field;
        bool edited;
        bool renameEnabled;
        std::optional<std::string> problem;
    };
    for (const Case& c : {
             // The name as kept: nothing to rename, nothing to say.
             Case{"Shelf", false, false, std::nullopt},
             Case{"Pantry", true, true, std::nullopt},
             // The same name with other white space is still an edit, and a name it may take.
             Case{"  Shelf ", true, true, std::nullopt},
             Case{"shelf", true, true, std::nullopt},
             Case{"   ", true, false, "A printer needs a name."},
             Case{"Desk/2", true, false,
                  "A printer's name can't have a / in it: senders type it after one, as in @you/labels."},
             Case{"DESK", true, false, "Another printer is called Desk."},
             Case{std::string(41, 'x'), true, false, "A printer's name can be at most 40 characters."},
         }) {
        SCOPED_TRACE(c.field);
        // The field belongs to Shelf, with Desk as the other printer. Names clash without regard
        // to case, so DESK is refused, but a printer doesn't clash with itself, so shelf is
        // allowed.
        const KeptPrinterView view = Kept(2).view(1, c.field);
        EXPECT_EQ(view.edited, c.edited);
        EXPECT_EQ(view.renameEnabled, c.renameEnabled);
        EXPECT_EQ(view.problem, c.problem);
    }
}

// Feeding paper and asking for the status follow readiness alone. A slip needs either readiness or
// simulation, so it is the one action left when simulating without a ready printer.
TEST(KeptPrinterView, PrinterActionsNeedAReadyPrinterOrSimulation) {
    struct Case {
        bool ready;
        bool simulate;
        bool feed;
        bool slip;
        bool status;
    };
    for (const Case& c : {
             Case{true, false, true, true, true},
             Case{true, true, true, true, true},
             // Looking for it or connecting: only a simulated slip.
             Case{false, false, false, false, false},
             Case{false, true, false, true, false},
         }) {
        SCOPED_TRACE(std::string(c.ready ? "ready" : "not ready") + (c.simulate ? ", simulating" : ""));
        Kept kept(2);
        // Only the viewed printer, Shelf, is changed. Its own readiness has to decide, not that of
        // the default printer beside it.
        kept.list[1]->ready = c.ready;
        const KeptPrinterView view = kept.view(1, {}, c.simulate);
        EXPECT_FALSE(view.isVirtual);
        EXPECT_TRUE(view.showsIntensity);
        EXPECT_EQ(view.feedEnabled, c.feed);
        EXPECT_EQ(view.printSlipEnabled, c.slip);
        EXPECT_EQ(view.askStatusEnabled, c.status);
    }
}

TEST(KeptPrinterView, AVirtualPrinterHasNoIntensityAndSaysHowSendersPickIt) {
    FakePrinters printers;
    printers.add("Desk");
    // The name has a capital in each word, while the footnote ends in @you/front screen: the name
    // is put in lower case and its space is kept.
    FakeAppPrinter& screen = printers.add("Front Screen", Kind::virtual_);
    const KeptPrinterView view = keptPrinterView(printers, screen, false, screen.name());
    EXPECT_TRUE(view.isVirtual);
    EXPECT_FALSE(view.showsIntensity);
    EXPECT_EQ(view.footnote, "A virtual printer, on this Mac's screen: prints to it come out of the notch, or the top "
                             "of the screen, and hang there until thrown away. Right-click one for what to do with it. "
                             "Senders on the hub pick it as @you/front screen.");
}

TEST(KeptPrinterView, ABluetoothPrintersFootnoteSaysWhatItIs) {
    // The id is fixed so the footnote can be checked to the letter: its first eight hex digits,
    // 1a2b3c4d, appear in capitals as 1A2B3C4D.
    const QUuid id = QUuid::fromString(QStringLiteral("{1a2b3c4d-0000-4000-8000-000000000001}"));
    const std::string advice =
        " Use 100 for anything with text: at 80, thin strokes print faded. Labels may want more.";
    struct Case {
        std::optional<std::string> model;
        // No value and an empty text are separate cases with the same result: the firmware part is
        // left out.
        std::optional<std::string> version;
        std::string begins;
    };
    for (const Case& c : {
             Case{"MX", "1.0.3", "MX 1A2B3C4D, firmware 1.0.3."},
             Case{std::nullopt, std::nullopt, "1A2B3C4D."},
             Case{"MX", std::nullopt, "MX 1A2B3C4D."},
             // A version reply without a version says nothing of the firmware.
             Case{std::nullopt, "", "1A2B3C4D."},
         }) {
        SCOPED_TRACE(c.begins);
        // Made on its own, outside any list of printers, because the footnote is worked out from
        // the printer alone.
        FakeAppPrinter printer({id, "Desk", 100, Kind::bluetooth});
        printer.modelName = c.model;
        printer.firmware = c.version;
        // The advice starts with a space, so it follows the full stop of each beginning as a new
        // sentence.
        EXPECT_EQ(keptPrinterFootnote(printer), c.begins + advice);
    }
}

TEST(KeptPrinterView, TheIntensityIsTheOneSet) {
    Kept kept(1);
    // The intensity is set through the printers, as a change in the app would be, and must then
    // show in a view made afterwards, both as a number and as text.
    kept.printers.setIntensity(*kept.list[0], 85);
    const KeptPrinterView view = kept.view(0);
    EXPECT_EQ(view.intensity, 85);
    EXPECT_EQ(view.intensityText, "85");
}

} // namespace
} // namespace quillop
