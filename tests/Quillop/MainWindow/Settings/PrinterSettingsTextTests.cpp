// The wording of the Printers settings page and the settings tabs.
#include "Quillop/MainWindow/Settings/PrinterSettingsText.h"
#include "Quillop/MainWindow/Settings/SettingsTabs.h"
#include "Quillop/Model/FakePrinters.h"

#include <gtest/gtest.h>

namespace quillop {
namespace {

namespace Text = PrinterSettingsText;

// The vectors are compared in order, so this fixes the order of the tabs as well as their labels.
// Moving, adding or renaming a tab needs the same change here.
TEST(PrinterSettingsText, TheTabsAreLabelledByTheirRawValues) {
    std::vector<std::string_view> labels;
    for (const auto tab : allSettingsTabs) labels.push_back(rawValue(tab));
    EXPECT_EQ(labels, (std::vector<std::string_view>{"General", "Printers", "AirPrint", "Local HTTP", "Quillop Hub"}));
}

TEST(PrinterSettingsText, OtherDevicesSayWhereThePrinterIs) {
    // The value gives only the place: the printer's own name, Labels, doesn't appear in it. The
    // flag adds the words that mark a board.
    EXPECT_EQ(Text::otherDeviceValue({"Labels", "Office Mac", false}), "on Office Mac");
    EXPECT_EQ(Text::otherDeviceValue({"Labels", "Front desk", true}), "on Front desk, a board");
}

TEST(PrinterSettingsText, ThePrintingNoteGivesThePrintheadsOwnNumbers) {
    EXPECT_EQ(Text::printingNote(),
              "A hot printhead needs less: half the intensity at 55 °C. Over 65 °C, a print waits up to 2 minutes for "
              "it to cool. Without this, long dark prints turn the paper black.");
}

TEST(PrinterSettingsText, TheAddingSectionExplainsTheFirstPrinterOrTheDefault) {
    EXPECT_EQ(Text::addingHeader(true), "This Mac's Printer");
    EXPECT_EQ(Text::addingHeader(false), std::nullopt);
    // A result of 0 from rfind with position 0 means that the text starts with these words. The
    // rest of the note can be reworded without breaking the test.
    EXPECT_EQ(Text::addingNote(true).rfind("It keeps the first printer it finds", 0), 0u);
    EXPECT_EQ(Text::addingNote(false).rfind("The first printer is this Mac's default", 0), 0u);
    // The space on each side shows that this sentence stands between two others, properly joined,
    // in the note for later printers too.
    EXPECT_NE(Text::addingNote(false).find(" It prints a slip on the one it takes. "), std::string::npos);
}

TEST(PrinterSettingsText, TheForgetConfirmationNamesThePrinter) {
    test::FakeAppPrinter desk({QUuid::createUuid(), "Desk", 100, KeptPrinters::Kind::bluetooth});
    EXPECT_EQ(Text::forgetTitle(&desk), "Forget Desk?");
    // With no printer to name, a null pointer gives a general title instead of being followed.
    EXPECT_EQ(Text::forgetTitle(nullptr), "Forget this printer?");
    EXPECT_EQ(Text::forgetMessage(KeptPrinters::Kind::virtual_),
              "Prints sent to it on the hub won't come out on this screen. To have one again, use Add Virtual "
              "Printer.");
    EXPECT_EQ(Text::forgetMessage(KeptPrinters::Kind::bluetooth),
              "This Mac stops connecting to it, and prints sent to it on the hub won't come out. To use it again, "
              "switch it on near this Mac and use Add Printer.");
}

TEST(PrinterSettingsText, TheLogIsCopiedOneLineFeedBetweenLines) {
    EXPECT_EQ(Text::logText({}), "");
    EXPECT_EQ(Text::logText({"a"}), "a");
    EXPECT_EQ(Text::logText({"a", "b"}), "a\nb");
    // Empty lines are kept: three lines give two separators, so the text both starts and ends with
    // a line feed. Line feeds go between lines only, which is why a single line gets none.
    EXPECT_EQ(Text::logText({"", "b", ""}), "\nb\n");
}

} // namespace
} // namespace quillop
