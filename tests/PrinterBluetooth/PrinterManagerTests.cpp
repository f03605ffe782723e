// The printer manager's kept printers: storage and migration, lookups, names, order, intensity, the log.

#include "ManagerHarness.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace quillop::test {
namespace {

using namespace std::chrono_literals;

// Upper case here and lower case in the stored JSON below: the two compare equal as QUuid values,
// so the letter case in the settings doesn't matter.
const QUuid legacyID = QUuid::fromString(QStringLiteral("5D4E3C2B-1A09-4F8E-9D7C-6B5A49382716"));

// Goes through the sources a kept printer can come from. The list under "keptPrinters" wins if it
// can be read, even when it is empty; otherwise the single printer under "keptPrinter" is taken
// over. Loading writes nothing. The first save writes the new list, and an unreadable old one is
// copied to "keptPrinters.unreadable" first.
TEST(PrinterManager, LegacyPrinterIsMigratedAndAnUnreadableListIsKeptAside) {
    struct Case {
        const char* what;
        // None leaves the key unset, which is a different case from a value that can't be read.
        std::optional<QByteArray> kept;
        std::optional<QByteArray> legacy;
        // Intensity handed to the manager at creation. The legacy value stores none, so the
        // migrated printer takes this one, limited to 0 to 100.
        int intensity;
        std::size_t printers;
    };
    // Holds neither a name nor an intensity, so the migrated printer is called "Printer" and gets
    // the intensity given to create().
    const QByteArray legacy = R"({"id":"5d4e3c2b-1a09-4f8e-9d7c-6b5a49382716"})";
    const Case cases[] = {
        {"damaged list and a legacy printer", QByteArray("{not json"), legacy, 140, 1},
        {"list without printers and a legacy printer", QByteArray(R"({"defaultID":"x"})"), legacy, -4, 1},
        {"only a legacy printer", std::nullopt, legacy, 60, 1},
        {"a legacy value without an identifier", std::nullopt, QByteArray(R"({"name":"x"})"), 60, 0},
        {"a readable list wins over the legacy printer", QByteArray(R"({"printers":[]})"), legacy, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManagerHarness h;
        // Both keys have to be set before create(), which is when the manager reads them. They
        // differ by one letter: "keptPrinters" is the list, "keptPrinter" the single legacy
        // printer.
        if (c.kept) h.settings->setValue("keptPrinters", *c.kept);
        if (c.legacy) h.settings->setValue("keptPrinter", *c.legacy);
        h.create(false, c.intensity);
        const auto& printers = h.manager->kept().printers();
        ASSERT_EQ(printers.size(), c.printers);
        if (c.printers == 1) {
            EXPECT_EQ(printers[0].id, legacyID);
            EXPECT_EQ(printers[0].name, "Printer");
            // 140 becomes 100, -4 becomes 0, and 60 stays as it is.
            EXPECT_EQ(printers[0].intensity, std::clamp(c.intensity, 0, 100));
            EXPECT_EQ(printers[0].kind, KeptPrinters::Kind::bluetooth);
            EXPECT_TRUE(h.manager->connections().count(legacyID));
        }
        // Loading changes neither key.
        EXPECT_EQ(h.settings->contains("keptPrinters"), c.kept.has_value());
        if (c.kept) {
            EXPECT_EQ(h.settings->value("keptPrinters").toByteArray(), *c.kept);
        }
        // A missing key reads as an empty byte array, so one comparison covers the cases with and
        // without a legacy value.
        EXPECT_EQ(h.settings->value("keptPrinter").toByteArray(), c.legacy.value_or(QByteArray()));

        // The first save keeps an unreadable list aside before it replaces it.
        h.manager->addVirtualPrinter();
        // Asks the parser itself instead of adding a column to the table. "{not json" counts as
        // unreadable, {"printers":[]} does not, and a key that was never set has nothing to put
        // aside.
        const bool unreadable = c.kept && !KeptPrinters::fromJSON(c.kept->toStdString());
        EXPECT_EQ(h.settings->contains("keptPrinters.unreadable"), unreadable);
        if (unreadable) {
            EXPECT_EQ(h.settings->value("keptPrinters.unreadable").toByteArray(), *c.kept);
        }
        EXPECT_EQ(KeptPrinters::fromJSON(h.settings->value("keptPrinters").toByteArray().toStdString()),
                  h.manager->kept());
        EXPECT_EQ(h.settings->value("keptPrinter").toByteArray(), c.legacy.value_or(QByteArray()))
            << "the legacy value is left in place";
    }
}

// Covers a list that parses but is longer than the limit. Ten printers are loaded, the other two
// get no connection, and the full text stays recoverable after later saves.
TEST(PrinterManager, ASettingsFileOfTooManyPrintersKeepsTheFirstAndLosesNone) {
    // Twelve printers, the first named with 100,000 letters: a damaged or foreign settings file.
    std::vector<QUuid> ids;
    std::string json = "{\"printers\":[";
    for (int n = 0; n < 12; ++n) {
        ids.push_back(QUuid::createUuid());
        if (n > 0) json += ',';
        // The first name tests the length limit and the others are ordinary. With n counted from
        // 0, the last printer is called "Printer 12".
        const std::string name = n == 0 ? std::string(100'000, 'w') : "Printer " + std::to_string(n + 1);
        json += "{\"id\":\"" + uuidText(ids.back()) + "\",\"name\":\"" + name + "\",\"intensity\":60}";
    }
    json += "]}";
    ManagerHarness h;
    h.storeKept(json);
    // Read back from the settings before the manager exists, as the reference for the checks that
    // loading leaves the value alone and that the copy put aside is complete.
    const QByteArray stored = h.settings->value("keptPrinters").toByteArray();
    h.create();

    ASSERT_EQ(h.manager->kept().printers().size(), 10u);
    EXPECT_EQ(h.manager->connections().size(), 10u) << "one connection for each printer kept, none for the rest";
    // Indexes 10 and 11 are the eleventh and twelfth printers: the cut follows the order of the
    // list.
    EXPECT_FALSE(h.manager->connections().count(ids[10]) || h.manager->connections().count(ids[11]));
    // The 100,000 letters are cut to 40, and the printer is kept all the same.
    EXPECT_EQ(h.manager->connections().at(ids[0])->name(), std::string(40, 'w'));
    EXPECT_EQ(h.count("Keeping the first 10 of 12 printers in the settings; the others stay there unread"), 1u);
    EXPECT_EQ(h.settings->value("keptPrinters").toByteArray(), stored) << "loading rewrites nothing";

    // The first save puts the whole stored list aside before it writes the ten, once.
    EXPECT_TRUE(h.manager->rename(*h.manager->connections().at(ids[1]), "Desk"));
    EXPECT_EQ(h.settings->value("keptPrinters.unreadable").toByteArray(), stored);
    EXPECT_EQ(KeptPrinters::fromJSON(h.settings->value("keptPrinters").toByteArray().toStdString()), h.manager->kept());
    // A second save must not put the list aside again: by now that is the short one, and it would
    // replace the only copy with all twelve.
    EXPECT_TRUE(h.manager->rename(*h.manager->connections().at(ids[1]), "Shelf"));
    EXPECT_EQ(h.settings->value("keptPrinters.unreadable").toByteArray(), stored);
}

// One lookup takes both identifiers and names. Only a request without any text falls back to the
// default printer; text that matches nothing gives null.
TEST(PrinterManager, FindsPrintersByIdentifierOrName) {
    ManagerHarness h;
    const QUuid desk = QUuid::createUuid();
    const QUuid shelf = QUuid::createUuid();
    h.storeKept(keptJSON({{desk, "Desk"}, {shelf, "Shelf Printer"}}));
    h.create();
    // Turns a null result into a null identifier, so a failed lookup shows up as a mismatch and
    // doesn't dereference a null pointer.
    const auto id = [](const std::shared_ptr<PrinterConnection>& c) { return c ? c->id() : QUuid(); };
    EXPECT_EQ(id(h.manager->printer(std::nullopt)), desk) << "no text: the default printer";
    EXPECT_EQ(id(h.manager->printer(uuidText(shelf))), shelf);
    EXPECT_EQ(id(h.manager->printer(QString::fromStdString(uuidText(shelf)).toLower().toStdString())), shelf);
    // Spaces at the ends are dropped, runs of spaces count as one and case is ignored, so this
    // text matches "Shelf Printer".
    EXPECT_EQ(id(h.manager->printer("  shelf   PRINTER ")), shelf);
    // A well-formed identifier that isn't kept must not fall back to the default, or a print could
    // come out of the wrong printer.
    EXPECT_EQ(h.manager->printer(uuidText(QUuid::createUuid())), nullptr);
    EXPECT_EQ(h.manager->printer(""), nullptr);
    EXPECT_TRUE(h.manager->isDefault(*h.manager->connections().at(desk)));
    EXPECT_FALSE(h.manager->isDefault(*h.manager->connections().at(shelf)));

    // With nothing kept there is no default either, so callers have to be ready for null even when
    // they give no text.
    ManagerHarness empty;
    empty.create();
    EXPECT_EQ(empty.manager->printer(std::nullopt), nullptr);
    EXPECT_EQ(empty.manager->defaultPrinter(), nullptr);
}

// First come the calls that change nothing and must leave events, log and stored bytes alone, then
// the ones that do change something. Order carries meaning here: the first printer in the list is
// the default.
TEST(PrinterManager, OrderNamesAndIntensityAreSavedOnlyWhenTheyChange) {
    ManagerHarness h;
    const QUuid desk = QUuid::createUuid();
    const QUuid shelf = QUuid::createUuid();
    h.storeKept(keptJSON({{desk, "Desk"}, {shelf, "Shelf"}}));
    h.create();
    // The manager owns the connections through shared pointers, so these references stay good
    // across moves and renames as long as both printers are kept.
    auto& first = *h.manager->connections().at(desk);
    auto& second = *h.manager->connections().at(shelf);
    const QByteArray stored = h.settings->value("keptPrinters").toByteArray();
    const std::size_t lines = h.manager->log().size();

    // Moves past either end do nothing: the first printer doesn't wrap round to the bottom, nor
    // the last to the top.
    h.manager->move(first, -1);
    h.manager->move(second, +1);
    h.manager->makeDefault(first);
    // Renaming to the current name succeeds but doesn't count as a change.
    EXPECT_TRUE(h.manager->rename(first, "Desk"));
    EXPECT_TRUE(h.events.empty());
    EXPECT_EQ(h.manager->log().size(), lines);
    EXPECT_EQ(h.settings->value("keptPrinters").toByteArray(), stored) << "nothing changed, nothing saved";

    // Names are unique without regard to case. The refusal quotes the other printer's own
    // spelling, "Shelf", and not the text that was typed.
    EXPECT_FALSE(h.manager->rename(first, "shelf"));
    EXPECT_EQ(h.manager->nameProblem(first, "shelf"), "Another printer is called Shelf.");
    EXPECT_TRUE(h.manager->rename(first, "  Front   Desk "));
    EXPECT_EQ(first.name(), "Front Desk");
    EXPECT_EQ(h.manager->log().back(), "Renaming Desk " + shortID(desk) + " to Front Desk");
    // Turns the order from desk, shelf into shelf, desk, which by itself makes the shelf printer
    // the default.
    h.manager->move(first, +1);
    EXPECT_EQ(h.manager->defaultPrinter()->id(), shelf);
    h.manager->makeDefault(first);
    EXPECT_EQ(h.manager->log().back(), "Making Front Desk " + shortID(desk) + " the default");
    // One event each for the rename, the move and the new default; the refused rename adds none.
    EXPECT_EQ(h.events, (std::vector<std::string>{"change", "change", "change"}));

    h.manager->setIntensity(second, 150);
    EXPECT_EQ(second.intensity(), 100);
    h.manager->setIntensity(second, -5);
    EXPECT_EQ(second.intensity(), 0);
    EXPECT_EQ(h.manager->kept().printer(shelf)->intensity, 0);
    EXPECT_EQ(h.events.size(), 3u) << "intensity changes call no onChange";
    // The intensity reached the settings although no onChange was called, so onChange can't be
    // taken as the signal for every save.
    EXPECT_EQ(KeptPrinters::fromJSON(h.settings->value("keptPrinters").toByteArray().toStdString()), h.manager->kept());

    h.manager->setLighterWhenHot(true);
    EXPECT_TRUE(first.lighterWhenHot() && second.lighterWhenHot());
}

// The virtual printer needs no link, so it is ready as soon as it is kept. Whether the manager
// looks for new printers depends on the Bluetooth printers alone: forgetting the virtual one
// changes nothing, forgetting the last Bluetooth one starts adding.
TEST(PrinterManager, TheVirtualPrinterIsKeptOnceAndForgettingStartsAdding) {
    ManagerHarness h;
    const QUuid desk = QUuid::createUuid();
    h.storeKept(keptJSON({{desk, "Desk"}}));
    h.start();
    h.manager->addVirtualPrinter();
    EXPECT_EQ(h.events, (std::vector<std::string>{"change", "ready Virtual"}));
    EXPECT_EQ(h.manager->log().back(), "Keeping a virtual printer, Virtual: prints to it come out of the notch");
    ASSERT_TRUE(h.manager->virtualConnection());
    EXPECT_TRUE(h.manager->virtualConnection()->isReady());
    // A second call finds the virtual printer already kept and causes no further event.
    h.manager->addVirtualPrinter();
    EXPECT_EQ(h.events.size(), 2u);

    h.manager->forget(*h.manager->virtualConnection());
    EXPECT_FALSE(h.manager->isAdding()) << "a Bluetooth printer is still kept";
    // Read after the virtual printer is forgotten, so that only the scan caused by forgetting the
    // desk printer is counted.
    const int scans = h.central->scansStarted;
    h.manager->forget(*h.manager->connections().at(desk));
    EXPECT_TRUE(h.manager->isAdding());
    EXPECT_EQ(h.manager->log().back(), "Forgetting Desk " + shortID(desk));
    EXPECT_TRUE(h.manager->kept().printers().empty());
    settle(h.clock);
    EXPECT_EQ(h.central->scansStarted, scans + 1) << "forgetting rescans at once";
    EXPECT_EQ(h.manager->headline(), "Looking for a printer…");
}

TEST(PrinterManager, LogKeepsTheLastFiveHundredLinesAndNamesPrintersWhenThereAreSeveral) {
    // Keeps the hundreds of lines below out of the test output. Filter rules apply to the whole
    // process, so they are reset at the end of the test.
    QLoggingCategory::setFilterRules(QStringLiteral("printer.info=false"));
    ManagerHarness h;
    const QUuid desk = QUuid::createUuid();
    h.storeKept(keptJSON({{desk, "Desk"}}));
    h.create();
    auto& connection = *h.manager->connections().at(desk);
    // With a single printer the line goes in as it is; once a second one is kept, the same
    // connection's lines carry its name.
    connection.log("alone");
    EXPECT_EQ(h.manager->log().back(), "alone");
    h.manager->addVirtualPrinter();
    connection.log("together");
    EXPECT_EQ(h.manager->log().back(), "Desk: together");

    for (int i = 0; i < 501; ++i) connection.log(std::to_string(i));
    EXPECT_EQ(h.manager->log().size(), PrinterManager::logLimit);
    EXPECT_EQ(h.manager->log().front(), "Desk: 1");
    EXPECT_EQ(h.manager->log().back(), "Desk: 500");
    QLoggingCategory::setFilterRules(QString());
}

TEST(PrinterManager, LogLinesAlsoGoToTheSystemLogUnderPrinter) {
    // Static because Qt takes the handler as a plain function pointer, so the lambda can't capture
    // a local. It therefore outlives the test and is cleared first, in case the test runs again in
    // the same process.
    static std::vector<std::pair<std::string, std::string>> captured;
    captured.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            // The category may be a null pointer, from which no std::string can be built.
            captured.emplace_back(context.category ? context.category : "", text.toStdString());
        });
    {
        ManagerHarness h;
        h.create();
        h.manager->addVirtualPrinter();
    }
    // Put back before the first ASSERT, which can leave the test early, and after the inner block,
    // so that the harness is gone by then.
    qInstallMessageHandler(previous);
    ASSERT_FALSE(captured.empty());
    EXPECT_EQ(captured.front(),
              (std::pair<std::string, std::string>{
                  "printer", "Keeping a virtual printer, Virtual: prints to it come out of the notch"}));
}

// Connections can outlive their manager, and the callbacks it gave them must then do nothing
// instead of reaching into a destroyed object.
TEST(PrinterManager, CallbacksHoldTheManagerWeakly) {
    ManagerHarness h;
    const QUuid desk = QUuid::createUuid();
    h.storeKept(keptJSON({{desk, "Desk"}}));
    h.create();
    h.manager->addVirtualPrinter();
    // These copies share ownership, so both connections survive the reset of the manager below.
    const auto screen = h.manager->virtualConnection();
    const auto bluetooth = h.manager->connections().at(desk);
    h.manager.reset();
    // There is no log left to look at: the check is that the call returns without touching the
    // manager.
    bluetooth->log("after the manager");
    PrintJob job;
    job.title = "Late";
    job.rows.assign(3, Scanline([](int x) { return x == 5; }));
    // Runs the clock until the print ends. If the virtual print waited for its manager to finish
    // showing it, this would have no end to reach.
    runVirtual(h.clock, screen->print(job));
    EXPECT_FALSE(screen->isPrinting()) << "a virtual print whose manager is gone completes at once";
}

} // namespace
} // namespace quillop::test
