// The Printers settings page on the X server over printers whose state the test sets: the kept printers' sections
// in kept order, what can be done with each, the confirmation before one is forgotten, and the Bluetooth log.
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/MainWindow/Settings/BluetoothLog.h"
#include "Quillop/MainWindow/Settings/Note.h"
#include "Quillop/MainWindow/Settings/PrinterSettings.h"
#include "Quillop/MainWindow/Settings/SettingsTabPicker.h"
#include "Quillop/Model/FakePrinters.h"
#include "SettingsTesting.h"
#include "SliderHandle.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>

namespace quillop {
namespace {

using test::FakeAppPrinter;
using test::FakePrinters;
using Kind = KeptPrinters::Kind;

class PrinterSettingsTest : public test::SettingsTest {
protected:
    // The model over fake printers that `setUp` keeps.
    void makeModel(std::function<void(FakePrinters&)> setUp) {
        SettingsTest::makeModel([this, setUp](AppSettings&, bool, int) {
            auto made = std::make_unique<FakePrinters>();
            printers = made.get();
            setUp(*made);
            return made;
        });
    }
    PrinterSettings& printerPage() const { return *dynamic_cast<PrinterSettings*>(page->content()); }

    // Waits, on the virtual clock and the event loop, until `done`.
    template <typename Done> bool settleUntil(Done done) {
        return test::waitUntil([&] {
            test::settle(clock);
            return done();
        });
    }

    FakePrinters* printers = nullptr;
};

TEST_F(PrinterSettingsTest, ThreePrintersShowInKeptOrderWithWhatEachCanDo) {
    FakeAppPrinter* desk = nullptr;
    FakeAppPrinter* shelf = nullptr;
    makeModel([&](FakePrinters& made) {
        desk = &made.add("Desk");
        desk->modelName = "MX";
        desk->firmware = "1.0.3";
        desk->detailsText = "Battery 80% · 31 °C";
        shelf = &made.add("Shelf");
        shelf->ready = false;
        shelf->headlineText = "Looking for Shelf…";
        made.add("Virtual", Kind::virtual_);
    });
    showPage();

    EXPECT_EQ(headers(), (std::vector<std::string>{"Desk (default)", "Shelf", "Virtual"}));
    auto shown = sections();
    ASSERT_EQ(shown.size(), 3u);
    QAbstractButton* firstUp = button(*shown[0], "Move Up");
    QAbstractButton* secondUp = button(*shown[1], "Move Up");
    QAbstractButton* thirdUp = button(*shown[2], "Move Up");
    QAbstractButton* thirdDown = button(*shown[2], "Move Down");
    ASSERT_TRUE(firstUp && secondUp && thirdUp && thirdDown);
    EXPECT_FALSE(firstUp->isEnabled());
    EXPECT_TRUE(button(*shown[0], "Move Down")->isEnabled());
    EXPECT_EQ(secondUp->toolTip(), "Moves it to the top, which makes it the default");
    EXPECT_EQ(thirdUp->toolTip(), "Moves it up the list");
    EXPECT_FALSE(thirdDown->isEnabled());
    EXPECT_EQ(thirdDown->toolTip(), "Moves it down the list");
    EXPECT_FALSE(button(*shown[0], "Make Default"));
    EXPECT_TRUE(button(*shown[1], "Make Default"));
    EXPECT_TRUE(button(*shown[2], "Make Default"));

    // Each says what it is underneath.
    EXPECT_TRUE(shown[0]->note().startsWith("MX " + QString::fromStdString(shortID(desk->id())) + ", firmware 1.0.3. "))
        << shown[0]->note().toStdString();
    EXPECT_TRUE(shown[1]->note().startsWith(QString::fromStdString(shortID(shelf->id())) + ". Use 100"))
        << shown[1]->note().toStdString();
    EXPECT_TRUE(shown[2]->note().endsWith("@you/virtual.")) << shown[2]->note().toStdString();
    // A virtual printer shows its slip on the screen; it has no intensity and no printer buttons.
    EXPECT_TRUE(button(*shown[2], "Show Slip"));
    EXPECT_FALSE(button(*shown[2], "Feed Paper"));
    EXPECT_FALSE(shown[2]->findChild<QSlider*>()->isVisible());

    // The adding row, without a header, explains the default.
    const auto allSections = page->findChildren<SettingsSection*>();
    const auto adding = std::find_if(allSections.begin(), allSections.end(), [](SettingsSection* section) {
        return section->note().startsWith("The first printer is this Mac's default");
    });
    ASSERT_NE(adding, allSections.end());
    EXPECT_TRUE((*adding)->header().isEmpty());
    EXPECT_TRUE(button(**adding, "Add Printer…"));
    EXPECT_TRUE(button(**adding, "Add Virtual Printer") == nullptr) << "a virtual printer is kept";

    // No other devices, no section for them; the hub names one, and it shows with where it is.
    const auto otherDevices = [&]() -> SettingsSection* {
        for (SettingsSection* section : page->findChildren<SettingsSection*>())
            if (section->header() == "On Your Other Devices") return section;
        return nullptr;
    };
    ASSERT_TRUE(otherDevices());
    EXPECT_FALSE(otherDevices()->isVisible());
    test::runVirtual(clock, model->hubEvent(HubEvent{HubEvent::OtherPrinters{{{"Labels", "Front desk", true}}}}));
    settleAll();
    ASSERT_TRUE(otherDevices()->isVisible());
    QStringList texts;
    for (QLabel* label : otherDevices()->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("Labels")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("on Front desk, a board")) << texts.join('|').toStdString();

    // Looking for a printer to add: the row shows it, and it can be cancelled; adding again is not offered.
    printers->managerHeadline = "Looking for a printer to add…";
    printers->updated();
    settleAll();
    EXPECT_FALSE(button(**adding, "Add Printer…"));
    EXPECT_TRUE(button(**adding, "Cancel"));
    EXPECT_TRUE((*adding)->findChild<QProgressBar*>()->isVisible());

    // What reached the screen, top and bottom, for a person to look at.
    test::saveGrab("top", x().grabWindow(window->winId()));
    auto* scroll = page->findChild<QScrollArea*>();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    flush();
    test::saveGrab("bottom", x().grabWindow(window->winId()));

    // As narrow as the main window lets the page be (its least width less the widest sidebar), every footnote
    // wraps over as many lines as it needs and none is cut, and nothing runs off the side.
    window->resize(940 - 280, 780);
    settleAll();
    test::saveGrab("narrow", x().grabWindow(window->winId()));
    int notes = 0;
    for (Note* note : page->findChildren<Note*>())
        if (note->isVisible()) {
            ++notes;
            EXPECT_GE(note->height(), note->heightForWidth(note->width())) << note->text().toStdString();
        }
    EXPECT_EQ(notes, 7) << "three printers, other devices, adding, printing, testing";
    EXPECT_EQ(page->findChild<QScrollArea*>()->horizontalScrollBar()->maximum(), 0);
    window->resize(960, 780);
    settleAll();

    // The virtual printer's slip comes out on it.
    FakeAppPrinter& screen = *printers->fakes.at(shown[2]->id());
    click(*button(*shown[2], "Show Slip"));
    ASSERT_TRUE(settleUntil([&] { return screen.printed.size() == 1; }));
    EXPECT_EQ(screen.printed[0].title, "Printer slip");

    // Moving the virtual printer up puts its section above Shelf's; the section goes with its printer.
    KeptPrinterSection* virtualSection = shown[2];
    click(*thirdUp);
    settleAll();
    EXPECT_EQ(headers(), (std::vector<std::string>{"Desk (default)", "Virtual", "Shelf"}));
    EXPECT_EQ(sections()[1], virtualSection);
    // Making Shelf the default puts it first.
    click(*button(*sections()[2], "Make Default"));
    settleAll();
    EXPECT_EQ(headers(), (std::vector<std::string>{"Shelf (default)", "Desk", "Virtual"}));
    EXPECT_FALSE(button(*sections()[0], "Make Default"));
}

TEST_F(PrinterSettingsTest, TheIntensityIsStoredAtEveryStepAndButtonsFollowReadiness) {
    FakeAppPrinter* desk = nullptr;
    FakeAppPrinter* shelf = nullptr;
    makeModel([&](FakePrinters& made) {
        desk = &made.add("Desk");
        shelf = &made.add("Shelf");
        shelf->ready = false;
        shelf->headlineText = "Looking for Shelf…";
    });
    showPage();
    KeptPrinterSection& deskSection = *sections()[0];
    KeptPrinterSection& shelfSection = *sections()[1];

    // Dragging Desk's intensity from 100 down to 80, one step of 5 at a time: each step is stored as it is reached,
    // before the slider is let go, and shown beside it.
    QSlider& slider = *deskSection.findChild<QSlider*>();
    QLabel* value = nullptr;
    for (QLabel* label : deskSection.findChildren<QLabel*>())
        if (label->text() == "100") value = label;
    ASSERT_TRUE(value);
    test::SettingsTest::reveal(slider);
    const QRect handle = test::sliderHandle(slider);
    const auto xOf = [&](int step) {
        const int span = slider.width() - handle.width();
        return handle.width() / 2 + QStyle::sliderPositionFromValue(slider.minimum(), slider.maximum(), step, span);
    };
    const int y = handle.center().y();
    // A scroll that passes over the slider scrolls the page and leaves the intensity alone.
    QScrollBar& pageBar = *page->findChild<QScrollArea*>()->verticalScrollBar();
    const int scrolledFrom = pageBar.value();
    test::SettingsTest::moveTo(slider.mapToGlobal(QPoint(slider.width() / 3, y)));
    x().xdotool({"click", "5"});
    EXPECT_TRUE(test::waitUntil([&] {
        settleAll();
        return pageBar.value() > scrolledFrom;
    })) << "the page scrolled";
    EXPECT_EQ(desk->kept.intensity, 100);
    test::SettingsTest::reveal(slider);

    test::SettingsTest::moveTo(slider.mapToGlobal(QPoint(xOf(20), y)));
    x().xdotool({"mousedown", "1"});
    flush();
    std::vector<int> stored;
    std::vector<QString> shownValues;
    for (int step = 19; step >= 16; --step) {
        test::SettingsTest::moveTo(slider.mapToGlobal(QPoint(xOf(step), y)));
        // The move is on the server; this process takes it once Qt's reader thread has passed it on, which a
        // loaded machine can leave until after a round of settling.
        ASSERT_TRUE(test::waitUntil([&] {
            flush();
            return slider.sliderPosition() == step;
        })) << "the slider took the move to " + std::to_string(step);
        settleAll();
        stored.push_back(desk->kept.intensity);
        shownValues.push_back(value->text());
    }
    EXPECT_TRUE(slider.isSliderDown());
    x().xdotool({"mouseup", "1"});
    settleAll();
    EXPECT_EQ(stored, (std::vector<int>{95, 90, 85, 80}));
    EXPECT_EQ(shownValues, (std::vector<QString>{"95", "90", "85", "80"}));
    EXPECT_EQ(printers->list.printers()[0].intensity, 80);

    // A ready printer feeds, asks for its status and prints its slip.
    click(*button(deskSection, "Feed Paper"));
    click(*button(deskSection, "Ask for Status"));
    EXPECT_EQ(desk->feeds, (std::vector<std::uint16_t>{30}));
    EXPECT_EQ(desk->statusAsks, 1);
    click(*button(deskSection, "Print Slip"));
    ASSERT_TRUE(settleUntil([&] { return desk->printed.size() == 1; }));
    EXPECT_EQ(desk->printed[0].title, "Printer slip");
    EXPECT_EQ(desk->printed[0].printer, uuidText(desk->id()));

    // A printer that is being looked for can do nothing of the sort, but a simulated slip.
    QAbstractButton& feed = *button(shelfSection, "Feed Paper");
    QAbstractButton& slip = *button(shelfSection, "Print Slip");
    QAbstractButton& status = *button(shelfSection, "Ask for Status");
    EXPECT_FALSE(feed.isEnabled());
    EXPECT_FALSE(slip.isEnabled());
    EXPECT_FALSE(status.isEnabled());
    QCheckBox* simulate = nullptr;
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
        if (box->text() == "Simulate printing") simulate = box;
    ASSERT_TRUE(simulate);
    click(*simulate);
    settleAll();
    EXPECT_TRUE(model->simulate());
    EXPECT_EQ(AppSettings().boolean("simulate"), true);
    EXPECT_FALSE(feed.isEnabled());
    EXPECT_TRUE(slip.isEnabled());
    EXPECT_FALSE(status.isEnabled());
    click(slip);
    ASSERT_TRUE(settleUntil([&] { return model->history().entries().size() == 2; }));
    EXPECT_TRUE(shelf->printed.empty()) << "simulated: recorded, never sent";
    // The other switch, the same way.
    QCheckBox* lighter = nullptr;
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
        if (box->text() == "Lighter when the printhead is hot") lighter = box;
    ASSERT_TRUE(lighter && lighter->isChecked());
    click(*lighter);
    settleAll();
    EXPECT_FALSE(model->lighterWhenHot());
    EXPECT_EQ(printers->lighter, false);
    EXPECT_EQ(AppSettings().boolean("lighterWhenHot"), false);

    // Switched off from elsewhere, the switch and the button follow.
    model->setSimulate(false);
    settleAll();
    EXPECT_FALSE(simulate->isChecked());
    EXPECT_FALSE(slip.isEnabled());
}

TEST_F(PrinterSettingsTest, ForgettingAsksFirstAndTheLogGoesWithThePage) {
    makeModel([&](FakePrinters& made) { made.add("Virtual", Kind::virtual_); });
    showPage();
    ASSERT_EQ(headers(), (std::vector<std::string>{"This Mac's Printer"}));
    const auto openConfirmation = [&]() -> QMessageBox* {
        click(*button(*sections()[0], "Forget…"));
        QMessageBox* confirmation = printerPage().forgetting();
        return confirmation && waitShown(*confirmation) ? confirmation : nullptr;
    };

    // "Forget…" asks; Cancel keeps the printer, and asking again asks again.
    QMessageBox* confirmation = openConfirmation();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->text(), "Forget Virtual?");
    EXPECT_EQ(confirmation->informativeText(),
              "Prints sent to it on the hub won't come out on this screen. To have one again, use Add Virtual "
              "Printer.");
    EXPECT_EQ(confirmation->windowModality(), Qt::WindowModal);
    const auto destructive = [](QMessageBox& box) {
        std::vector<QAbstractButton*> found;
        for (QAbstractButton* choice : box.buttons())
            if (box.buttonRole(choice) == QMessageBox::DestructiveRole) found.push_back(choice);
        return found;
    };
    ASSERT_EQ(destructive(*confirmation).size(), 1u);
    EXPECT_EQ(destructive(*confirmation)[0]->text(), "Forget");
    test::saveGrab("confirmation", x().grabWindow(confirmation->winId()));
    click(*confirmation->button(QMessageBox::Cancel));
    settleAll();
    EXPECT_EQ(printers->list.printers().size(), 1u);
    EXPECT_FALSE(printerPage().forgetting());

    confirmation = openConfirmation();
    ASSERT_TRUE(confirmation) << "asked again after a cancel";
    ASSERT_EQ(destructive(*confirmation).size(), 1u);
    click(*destructive(*confirmation)[0]);
    settleAll();
    EXPECT_TRUE(printers->list.printers().empty());
    EXPECT_TRUE(headers().empty());
    // With no printer the adding section takes the header and says how the first printer is found.
    SettingsSection* adding = nullptr;
    for (SettingsSection* section : page->findChildren<SettingsSection*>())
        if (section->header() == "This Mac's Printer" && section->isVisible()) adding = section;
    ASSERT_TRUE(adding);
    EXPECT_TRUE(adding->note().startsWith("It keeps the first printer it finds")) << adding->note().toStdString();
    EXPECT_TRUE(button(*adding, "Add Virtual Printer")) << "forgetting the virtual printer brings the button back";

    // Reconnecting is asked for even with no printer kept.
    click(*button(*page, "Reconnect All"));
    EXPECT_EQ(printers->reconnects, 1);

    // The log opens at its newest line, follows new lines, and copies them all.
    for (int line = 1; line <= 200; ++line) printers->lines.push_back("Line " + std::to_string(line));
    click(*button(*page, "Show…"));
    BluetoothLog* log = printerPage().log();
    ASSERT_TRUE(log && waitShown(*log));
    EXPECT_EQ(log->size(), QSize(620, 440));
    EXPECT_TRUE(log->isModal());
    QScrollBar& bar = *log->findChild<QPlainTextEdit*>()->verticalScrollBar();
    EXPECT_GT(bar.maximum(), 0);
    EXPECT_EQ(bar.value(), bar.maximum()) << "opens at the newest line";
    test::saveGrab("log", x().grabWindow(log->winId()));
    printers->lines = {"a", "b"};
    printers->updated();
    settleAll();
    EXPECT_EQ(log->findChild<QPlainTextEdit*>()->toPlainText(), "a\nb");
    click(*button(*log, "Copy All"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\nb");
    EXPECT_TRUE(log->isVisible()) << "Copy All leaves it open";
    // Return is Done.
    key("Return");
    ASSERT_TRUE(test::waitUntil([&] { return !printerPage().log(); }));

    // An empty log copies an empty text.
    printers->lines.clear();
    printers->updated();
    settleAll();
    click(*button(*page, "Show…"));
    log = printerPage().log();
    ASSERT_TRUE(log && waitShown(*log));
    click(*button(*log, "Copy All"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");

    // A change of tab from outside takes the page and its log away; the Printers tab comes back without it.
    const QPointer<BluetoothLog> open = log;
    model->setSettingsTab(AppModel::SettingsTab::hub);
    settleAll();
    EXPECT_FALSE(open);
    EXPECT_TRUE(page->picker().segment(AppModel::SettingsTab::hub)->isChecked());
    EXPECT_FALSE(dynamic_cast<PrinterSettings*>(page->content()));
    click(*page->picker().segment(AppModel::SettingsTab::printers));
    settleAll();
    EXPECT_EQ(model->settingsTab(), AppModel::SettingsTab::printers);
    ASSERT_TRUE(dynamic_cast<PrinterSettings*>(page->content()));
    EXPECT_FALSE(printerPage().log());
    // The segment already chosen rebuilds nothing.
    const QPointer<QWidget> shownPage = page->content();
    click(*page->picker().segment(AppModel::SettingsTab::printers));
    settleAll();
    EXPECT_EQ(page->content(), shownPage.data());
    EXPECT_TRUE(page->picker().segment(AppModel::SettingsTab::printers)->isChecked());
}

} // namespace
} // namespace quillop
