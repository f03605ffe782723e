// What the application tells the hub agent of its printers: their state for a hub print, the printers report and
// the install identifier. The nudges that status changes send are in AppModelHubTests, against a fake hub.

#include "PrinterProtocol/UUIDText.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppSettings.h"
#include "Quillop/Model/FakePrinters.h"
#include "Runtime/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace quillop {
namespace {

using test::FakeAppPrinter;
using test::FakePrinters;
using Problem = PrinterStatus::Problem;

// Builds application models on fake printers and a virtual clock. Settings and data are files that
// outlast a model, which lets a test make a second model to see what was kept, but also means that
// they must be removed before each test.
class HubPrintBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(AppSettings::filePath());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop").removeRecursively();
    }
    // The callback adds printers before the model receives them, so the model never sees a
    // half-filled set. It is copied into the factory, which also keeps `this`; a model must
    // therefore not outlive the fixture.
    std::unique_ptr<AppModel> make(std::function<void(FakePrinters&)> setUp = {}) {
        return std::make_unique<AppModel>(clock, [this, setUp](AppSettings&, bool, int) {
            auto made = std::make_unique<FakePrinters>();
            printers = made.get();
            if (setUp) setUp(*made);
            return made;
        });
    }
    // Defaults describe a healthy printer in standby: battery at 80 and no problem.
    static PrinterStatus status(int temperature, std::optional<Problem> problem = std::nullopt, int battery = 80) {
        return PrinterStatus{PrinterStatus::State::standby, battery, temperature, problem};
    }

    VirtualClock clock;
    // Not owned: points at the fakes handed to the model made last, and is valid only as long as
    // those exist.
    FakePrinters* printers = nullptr;
};

struct StateCase {
    const char* name;
    bool simulate;
    // The printer the print names: "desk" (its UUID text), "shelf" (its name), "gone" or none.
    std::optional<std::string> names;
    // Applied to the named printer; a null one keeps no printer at all.
    std::function<void(FakeAppPrinter&)> setUp;
    HubPrinterState expected;
};

// An id that matches no printer gives gone, even when simulating. Otherwise simulating gives
// ready, with no printer at all or with one that is busy. Without it, a printer that is missing,
// not ready, printing or out of paper gives notNow, while overheating, a low battery or an unknown
// problem still gives ready.
TEST_F(HubPrintBackendTest, PrinterStateForAHubPrint) {
    const auto fine = [](FakeAppPrinter&) {};
    const std::vector<StateCase> cases{
        {"noPrinterNoId", false, std::nullopt, nullptr, HubPrinterState::notNow},
        {"noPrinterNoIdSimulated", true, std::nullopt, nullptr, HubPrinterState::ready},
        {"unknownId", false, "gone", fine, HubPrinterState::gone},
        {"unknownIdSimulated", true, "gone", fine, HubPrinterState::gone},
        {"defaultWithoutStatus", false, std::nullopt, fine, HubPrinterState::ready},
        {"byUUID", false, "desk", fine, HubPrinterState::ready},
        {"byName", false, "shelf", [](FakeAppPrinter& p) { p.ready = false; }, HubPrinterState::notNow},
        {"notReady", false, "desk", [](FakeAppPrinter& p) { p.ready = false; }, HubPrinterState::notNow},
        {"printing", false, "desk", [](FakeAppPrinter& p) { p.printing = true; }, HubPrinterState::notNow},
        {"notReadySimulated", true, "desk", [](FakeAppPrinter& p) { p.ready = false; }, HubPrinterState::ready},
        {"printingSimulated", true, "desk", [](FakeAppPrinter& p) { p.printing = true; }, HubPrinterState::ready},
        {"noPaper", false, "desk", [](FakeAppPrinter& p) { p.lastStatus = status(30, Problem::noPaper()); },
         HubPrinterState::notNow},
        {"overheated", false, "desk", [](FakeAppPrinter& p) { p.lastStatus = status(70, Problem::overheated()); },
         HubPrinterState::ready},
        {"lowBattery", false, "desk", [](FakeAppPrinter& p) { p.lastStatus = status(30, Problem::lowBattery(), 5); },
         HubPrinterState::ready},
        {"otherProblem", false, "desk", [](FakeAppPrinter& p) { p.lastStatus = status(30, Problem::other(9)); },
         HubPrinterState::ready},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts without the settings file, so nothing stored by an earlier row's model
        // can change its result.
        QFile::remove(AppSettings::filePath());
        FakeAppPrinter* desk = nullptr;
        FakeAppPrinter* shelf = nullptr;
        auto model = make([&](FakePrinters& made) {
            // Both pointers stay null in these rows; the same check on c.setUp further down keeps
            // them from being dereferenced.
            if (!c.setUp) return;
            desk = &made.add("Desk");
            shelf = &made.add("Shelf Printer");
        });
        model->setSimulate(c.simulate);
        std::optional<std::string> id;
        // uuidText gives capitals, so the lower-case id shows that the case of a UUID does not
        // matter.
        if (c.names == "desk") id = QString::fromStdString(uuidText(desk->id())).toLower().toStdString();
        // Differs from "Shelf Printer" in case and has two spaces, and must still find it.
        if (c.names == "shelf") id = "shelf  printer";
        if (c.names == "gone") id = uuidText(QUuid::createUuid());
        // Rows that name no printer, or an unknown one, apply their setup to the desk.
        if (c.setUp) c.setUp(c.names == "shelf" ? *shelf : *desk);
        EXPECT_EQ(model->hubPrinterState(id), c.expected);
    }
}

TEST_F(HubPrintBackendTest, ReportListsKeptPrintersWithTheirLastReading) {
    FakeAppPrinter* desk = nullptr;
    FakeAppPrinter* screen = nullptr;
    FakeAppPrinter* shelf = nullptr;
    FakeAppPrinter* unread = nullptr;
    QUuid away;
    auto model = make([&](FakePrinters& made) {
        desk = &made.add("Desk");
        screen = &made.add("Screen", KeptPrinters::Kind::virtual_);
        shelf = &made.add("Shelf");
        unread = &made.add("Unread");
        made.add("Away");
        // Kept, but without a connection.
        away = made.list.printers().back().id;
        made.fakes.erase(away);
    });
    // All five are listed before any status has arrived, the one without a connection included.
    EXPECT_EQ(model->hubPrintersReport().size(), 5u);

    desk->lastStatus = status(42, Problem::lowBattery(), 7);
    model->reportPrinterStatus(*desk);
    screen->lastStatus = status(20);
    model->reportPrinterStatus(*screen);
    shelf->lastStatus = status(30, Problem::noPaper());
    model->reportPrinterStatus(*shelf);
    // A status the printer holds but whose arrival the model was never told of has no date: no reading.
    unread->lastStatus = status(30);
    // The age in a reading counts from reportPrinterStatus, so this step makes it 30 in the
    // expected readings below.
    clock.advance(seconds(30));

    // The order is that in which the printers were added. The low battery leaves the desk's first
    // two reading flags true, while missing paper clears both for the shelf. The virtual screen
    // has no reading although its status was reported.
    const std::vector<HubListedPrinter> expected{
        {uuidText(desk->id()), "Desk", true, false, HubReading{true, true, 42, false, 30}},
        {uuidText(screen->id()), "Screen", false, true, std::nullopt},
        {uuidText(shelf->id()), "Shelf", false, false, HubReading{false, false, 30, false, 30}},
        {uuidText(unread->id()), "Unread", false, false, std::nullopt},
        {uuidText(away), "Away", false, false, std::nullopt},
    };
    EXPECT_EQ(model->hubPrintersReport(), expected);
    // 32 hex digits and 4 hyphens, so without the braces that QUuid::toString adds by default.
    EXPECT_EQ(uuidText(desk->id()).size(), 36u);
    EXPECT_EQ(QString::fromStdString(uuidText(desk->id())).toUpper().toStdString(), uuidText(desk->id()));

    EXPECT_TRUE(make()->hubPrintersReport().empty());
}

TEST_F(HubPrintBackendTest, InstallIdentifierIsMadeOnceAndKept) {
    // This model is gone at the end of the statement, so the later models can get the same
    // identifier only from the settings.
    const std::string first = make()->installIdentifier();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(AppSettings().text("installId"), first);
    auto again = make();
    EXPECT_EQ(again->installIdentifier(), first);
    EXPECT_EQ(again->installIdentifier(), first);

    // A stored text is returned as it stands, even one that is no UUID.
    AppSettings().setText("installId", "kept-before");
    EXPECT_EQ(make()->installIdentifier(), "kept-before");
}

} // namespace
} // namespace quillop
