/*
 * Checks the rules for changing the list of kept printers in memory. Position is meaningful: the
 * first printer is the default, so adding, moving and removing can all change it. Names are
 * compared after cleaning and without regard to case, against this list and against the names kept
 * elsewhere. Changes that break a rule are refused and leave the list as it was, while intensities
 * and move positions that are out of range are clamped.
 */
#include "PrinterProtocol/KeptPrinters.h"

#include <gtest/gtest.h>

using namespace quillop;
using Kind = KeptPrinters::Kind;

namespace {
// Only the first field varies, so equal numbers give equal ids and different numbers give
// different ones.
QUuid uuid(uint n) {
    return QUuid(n, 0x1234, 0x5678, 0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78);
}

// Names in list order, so one comparison checks both content and position.
std::vector<std::string> names(const KeptPrinters& kept) {
    std::vector<std::string> out;
    for (const auto& p : kept.printers()) out.push_back(p.name);
    return out;
}

std::vector<QUuid> ids(const KeptPrinters& kept) {
    std::vector<QUuid> out;
    for (const auto& p : kept.printers()) out.push_back(p.id);
    return out;
}

// Three Bluetooth printers, uuid(1) to uuid(3), named "Printer", "Printer 2", "Printer 3".
KeptPrinters threeKept() {
    // All three go in at the end because the first is already a Bluetooth printer, which leaves
    // uuid(1) as the default.
    KeptPrinters kept;
    for (uint n = 1; n <= 3; ++n) kept.addBluetooth(uuid(n), 80);
    return kept;
}
} // namespace

TEST(KeptPrinters, NewPrintersGetTheFirstFreeName) {
    KeptPrinters kept = threeKept();
    EXPECT_EQ(names(kept), (std::vector<std::string>{"Printer", "Printer 2", "Printer 3"}));
    // The rename frees "Printer 2", and the next addition takes that gap instead of going on to
    // "Printer 4".
    ASSERT_TRUE(kept.rename(uuid(2), "Desk"));
    EXPECT_EQ(kept.addBluetooth(uuid(4), 80)->name, "Printer 2");
    EXPECT_EQ(kept.addVirtual(uuid(5))->name, "Virtual");
}

TEST(KeptPrinters, NamesKeptElsewhereAreTakenToo) {
    KeptPrinters kept;
    // Each pair is a printer's name and the place that keeps it. The odd case and the blanks show
    // that these names are compared in cleaned form too.
    kept.setElsewhere({{"printer", "Kitchen Mac"}, {" Virtual ", "Hall board"}});
    EXPECT_EQ(kept.addBluetooth(uuid(1), 100)->name, "Printer 2");
    EXPECT_EQ(kept.addVirtual(uuid(2))->name, "Virtual 2");
    // "printer" is taken elsewhere and "Printer 2" here, so 3 is the first free number. The
    // spelling that was asked for is kept in the answer.
    EXPECT_EQ(kept.uniqueName("PRINTER"), "PRINTER 3");
    EXPECT_EQ(kept.uniqueName("Label maker"), "Label maker");
}

TEST(KeptPrinters, TheListHoldsAtMostTen) {
    KeptPrinters kept;
    for (uint n = 1; n <= 10; ++n) ASSERT_TRUE(kept.addBluetooth(uuid(n), 50));
    EXPECT_TRUE(kept.isFull());
    // A copy taken before the refused additions shows that they changed nothing, neither the
    // printers nor their order.
    const KeptPrinters before = kept;
    EXPECT_FALSE(kept.addBluetooth(uuid(11), 50));
    EXPECT_FALSE(kept.addVirtual(uuid(11)));
    EXPECT_EQ(kept, before);
    // A printer that is kept already is answered as it is, full or not.
    kept.setIntensity(uuid(4), 20);
    // The new intensity of 90 is not applied: for a known id the call answers the stored printer,
    // still at 20, and adds nothing.
    const auto again = kept.addBluetooth(uuid(4), 90);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->intensity, 20);
    EXPECT_EQ(again->name, "Printer 4");
    EXPECT_EQ(kept.printers()[3], *again);
}

// With only a virtual printer kept, a new Bluetooth one goes to the front and so becomes the
// default. In the mixed list uuid(1) is already a Bluetooth default, so uuid(2) goes to the end.
TEST(KeptPrinters, ABluetoothPrinterBecomesDefaultOnlyOverVirtualOnes) {
    KeptPrinters onlyVirtual;
    onlyVirtual.addVirtual(uuid(9));
    onlyVirtual.addBluetooth(uuid(1), 70);
    EXPECT_EQ(ids(onlyVirtual), (std::vector<QUuid>{uuid(1), uuid(9)}));
    EXPECT_TRUE(onlyVirtual.isDefault(uuid(1)));

    KeptPrinters mixed;
    mixed.addBluetooth(uuid(1), 70);
    mixed.addVirtual(uuid(9));
    mixed.addBluetooth(uuid(2), 70);
    EXPECT_EQ(ids(mixed), (std::vector<QUuid>{uuid(1), uuid(9), uuid(2)}));
}

TEST(KeptPrinters, AdditionsClampAndRefuse) {
    KeptPrinters kept;
    EXPECT_EQ(kept.addBluetooth(uuid(1), 140)->intensity, 100);
    EXPECT_EQ(kept.addBluetooth(uuid(2), -3)->intensity, 0);
    const auto screen = kept.addVirtual(uuid(3));
    ASSERT_TRUE(screen);
    EXPECT_EQ(*screen, (KeptPrinters::Printer{uuid(3), "Virtual", 100, Kind::virtual_}));
    EXPECT_TRUE(screen->isVirtual());
    EXPECT_FALSE(kept.addVirtual(uuid(4))) << "one virtual printer at most";
    // The virtual printer has to go first, or the next refusal would come from the limit of one
    // and not from the id. Unlike addBluetooth, addVirtual refuses an id that a Bluetooth printer
    // holds.
    kept.remove(uuid(3));
    EXPECT_FALSE(kept.addVirtual(uuid(1))) << "the id is kept";
    EXPECT_TRUE(kept.addVirtual(uuid(4)));
}

TEST(KeptPrinters, NameProblems) {
    KeptPrinters kept = threeKept();
    // This also frees "Printer 3" and gives uuid(3) a name that the cases can clash with or ask
    // for again.
    kept.rename(uuid(3), "Labels");
    kept.setElsewhere({{"Kitchen", "Ann's Mac"}});
    const std::string forty(40, 'x');
    // Forty characters of which each is an "e" with a combining accent: 80 code points, 120 bytes.
    std::string accented;
    for (int i = 0; i < 40; ++i) accented += "e\u0301";
    struct Case {
        std::string name;
        QUuid id;
        std::optional<std::string> problem;
    };
    // The id says whose name is being changed, so "labels" is fine for uuid(3) but a clash for
    // uuid(1). An id that is not kept, such as uuid(7), has no name of its own to be excused. The
    // messages quote the other printer's name as stored, not as typed.
    const Case cases[] = {
        {"", uuid(1), "A printer needs a name."},
        {" \t\n\u00A0\u3000", uuid(1), "A printer needs a name."},
        {forty + "x", uuid(1), "A printer's name can be at most 40 characters."},
        {"  " + forty + "\t", uuid(1), std::nullopt},
        {accented, uuid(1), std::nullopt},
        {accented + "e", uuid(1), "A printer's name can be at most 40 characters."},
        {"you/labels", uuid(1), "A printer's name can't have a / in it: senders type it after one, as in @you/labels."},
        {"  lABELS ", uuid(1), "Another printer is called Labels."},
        {"labels", uuid(3), std::nullopt},
        {"KITCHEN", uuid(1), "Ann's Mac has a printer called Kitchen."},
        {"Printer 2", uuid(7), "Another printer is called Printer 2."},
        {"Desk   printer", uuid(1), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(kept.nameProblem(c.name, c.id), c.problem) << c.name;
}

TEST(KeptPrinters, RenameStoresTheCleanedName) {
    KeptPrinters kept = threeKept();
    EXPECT_TRUE(kept.rename(uuid(1), "  Desk \t\t printer\n"));
    EXPECT_EQ(kept.printer(uuid(1))->name, "Desk printer");
    // Its own name in another case and spacing.
    EXPECT_TRUE(kept.rename(uuid(1), "DESK  PRINTER"));
    EXPECT_EQ(kept.printer(uuid(1))->name, "DESK PRINTER");
    // Differs from uuid(1)'s name only in case, so it is refused and uuid(2) keeps its old name.
    EXPECT_FALSE(kept.rename(uuid(2), "desk printer"));
    EXPECT_EQ(kept.printer(uuid(2))->name, "Printer 2");
    // An id that is not kept makes the rename fail even though the name is free.
    EXPECT_FALSE(kept.rename(uuid(8), "Elsewhere"));
    EXPECT_EQ(names(kept), (std::vector<std::string>{"DESK PRINTER", "Printer 2", "Printer 3"}));
}

TEST(KeptPrinters, CleanNameCollapsesEveryKindOfWhiteSpace) {
    struct Case {
        const char* raw;
        const char* clean;
    };
    // A run of mixed white space, such as a no-break space followed by an em space, becomes one
    // plain blank, and blanks at either end vanish. Other characters beyond ASCII pass through
    // unchanged.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"a", "a"},
        {"  a  b  ", "a b"},
        {"a\tb\nc\r\nd", "a b c d"},
        {"a\u00A0\u2003b\u3000c\u2028d\u0085e", "a b c d e"},
        {"\u00C9tiquettes  \U0001F5A8", "\u00C9tiquettes \U0001F5A8"},
    };
    for (const Case& c : cases) EXPECT_EQ(KeptPrinters::cleanName(c.raw), c.clean) << c.raw;
}

TEST(KeptPrinters, MoveClampsTheIndex) {
    struct Case {
        uint printer;
        int index;
        std::vector<QUuid> order;
    };
    // The index is the place the printer has after the move, counted with it taken out first:
    // moving 2 to index 2 leaves 1, 3 and then puts 2 behind them. Index 7 becomes the last place,
    // -2 the first, and the unknown id 9 changes nothing.
    const Case cases[] = {
        {1, 7, {uuid(2), uuid(3), uuid(1)}}, {1, -2, {uuid(1), uuid(2), uuid(3)}}, {3, 0, {uuid(3), uuid(1), uuid(2)}},
        {1, 1, {uuid(2), uuid(1), uuid(3)}}, {2, 2, {uuid(1), uuid(3), uuid(2)}},  {9, 0, {uuid(1), uuid(2), uuid(3)}},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, so that one move does not affect the next.
        KeptPrinters kept = threeKept();
        kept.move(uuid(c.printer), c.index);
        EXPECT_EQ(ids(kept), c.order) << c.printer << " to " << c.index;
    }
    KeptPrinters kept = threeKept();
    kept.makeDefault(uuid(2));
    EXPECT_TRUE(kept.isDefault(uuid(2)));
    EXPECT_EQ(kept.defaultPrinter()->id, uuid(2));
}

TEST(KeptPrinters, SetIntensityAndRemove) {
    KeptPrinters kept = threeKept();
    kept.setIntensity(uuid(1), 140);
    kept.setIntensity(uuid(2), -3);
    kept.setIntensity(uuid(3), 55);
    // Changing or removing an id that is not kept must do nothing, and the comparison with this
    // copy proves it for the whole list.
    const KeptPrinters before = kept;
    kept.setIntensity(uuid(9), 10);
    kept.remove(uuid(9));
    EXPECT_EQ(kept, before);
    EXPECT_EQ(kept.printer(uuid(1))->intensity, 100);
    EXPECT_EQ(kept.printer(uuid(2))->intensity, 0);
    EXPECT_EQ(kept.printer(uuid(3))->intensity, 55);
    kept.remove(uuid(1));
    EXPECT_FALSE(kept.contains(uuid(1)));
    // Removing the default passes the role on to the next printer in the list.
    EXPECT_TRUE(kept.isDefault(uuid(2)));
}

TEST(KeptPrinters, Queries) {
    KeptPrinters empty;
    EXPECT_FALSE(empty.defaultPrinter());
    // With nothing kept, a null id must not pass for the default.
    EXPECT_FALSE(empty.isDefault(QUuid()));
    EXPECT_FALSE(empty.virtualPrinter());
    EXPECT_FALSE(empty.printerNamed("Printer"));

    KeptPrinters kept = threeKept();
    kept.addVirtual(uuid(4));
    kept.rename(uuid(2), "Desk  Labels");
    EXPECT_EQ(kept.printerNamed("  desk labels ")->id, uuid(2));
    // The whole name has to match; the start of "Desk Labels" is not enough.
    EXPECT_FALSE(kept.printerNamed("Desk"));
    EXPECT_EQ(kept.virtualPrinter()->id, uuid(4));
    EXPECT_EQ(kept.bluetoothPrinters().size(), 3u);
    EXPECT_EQ(kept.printer(uuid(3))->name, "Printer 3");
    EXPECT_FALSE(kept.printer(uuid(5)));
    EXPECT_FALSE(kept.isFull());
    // Values compare with both lists.
    KeptPrinters other = kept;
    EXPECT_EQ(other, kept);
    // The printers themselves are still the same here, so the difference comes from the names kept
    // elsewhere.
    other.setElsewhere({{"Desk", "Ann's Mac"}});
    EXPECT_NE(other, kept);
}
