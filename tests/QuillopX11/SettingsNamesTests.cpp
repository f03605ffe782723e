// Renaming a kept printer from its settings section, over the real printer manager with a scripted central on the
// virtual clock: the field shows why a name can't be given, Return stores the cleaned name, and a name changed
// elsewhere replaces what the field holds.
#include "PrinterBluetooth/FakeCentral.h"
#include "PrinterProtocol/UUIDText.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/MainWindow/WrappedText.h"
#include "Quillop/Model/ManagedPrinters.h"
#include "SettingsTesting.h"

#include <QLineEdit>

namespace quillop {
namespace {

using namespace std::chrono_literals;

class PrinterNamesTest : public test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ownedCentral = std::make_unique<test::FakeCentral>(clock);
        fakeCentral = ownedCentral.get();
        desk = fakeCentral->add("MXW01", -60).printer;
        AppSettings settings;
        settings.setText("keptPrinters", "{\"printers\":[{\"id\":\"" + uuidText(desk->identifier()) +
                                             "\",\"name\":\"Desk\",\"intensity\":100,\"kind\":\"bluetooth\"},"
                                             "{\"id\":\"" +
                                             uuidText(QUuid::createUuid()) +
                                             "\",\"name\":\"Shelf\",\"intensity\":100,\"kind\":\"bluetooth\"}]}");
        makeModel([this](AppSettings& settings, bool lighter, int intensity) {
            auto made = std::make_unique<ManagedPrinters>(settings, lighter, intensity, clock, [this] {
                return std::unique_ptr<Central>(std::move(ownedCentral));
            });
            managed = made.get();
            return made;
        });
        model->printers().start();
        fakeCentral->setState(CentralState::poweredOn);
        test::runFor(clock, 5s);
        ASSERT_TRUE(model->printers().anyReady());
    }

    KeptPrinterSection& deskSection() { return *sections().at(0); }
    QLineEdit& nameField() { return *deskSection().findChild<QLineEdit*>(); }
    QAbstractButton* renameButton() { return button(deskSection(), "Rename"); }
    // The red line under the field, when it shows.
    WrappedText* problem() {
        for (WrappedText* text : deskSection().findChildren<WrappedText*>())
            if (text->isVisible() && text->color() == WindowStyle::red(text->palette())) return text;
        return nullptr;
    }

    // Replaces what the field holds with `text`, typed.
    void typeName(const QString& text) {
        click(nameField());
        key("ctrl+a");
        type(text);
        settleAll();
    }

    // The manager takes the central when it starts; the test keeps its hands on it.
    std::unique_ptr<test::FakeCentral> ownedCentral;
    test::FakeCentral* fakeCentral = nullptr;
    std::shared_ptr<test::FakeMXW01Printer> desk;
    ManagedPrinters* managed = nullptr;
};

TEST_F(PrinterNamesTest, TheFieldShowsWhyANameCantBeGivenAndStoresTheCleanedName) {
    showPage();
    ASSERT_EQ(headers(), (std::vector<std::string>{"Desk (default)", "Shelf"}));
    EXPECT_EQ(nameField().text(), "Desk");
    EXPECT_FALSE(renameButton());

    // Typed back as it is, the name is no edit.
    typeName("Desk");
    EXPECT_FALSE(renameButton());
    EXPECT_FALSE(problem());

    typeName("Desk/2");
    ASSERT_TRUE(renameButton());
    EXPECT_FALSE(renameButton()->isEnabled());
    ASSERT_TRUE(problem()) << "shown in red";
    test::saveGrab("problem", x().grabWindow(window->winId()));
    EXPECT_EQ(problem()->text(),
              "A printer's name can't have a / in it: senders type it after one, as in @you/labels.");

    typeName("sHELF");
    ASSERT_TRUE(problem());
    EXPECT_EQ(problem()->text(), "Another printer is called Shelf.");
    // Return anyway: the manager refuses, the field keeps what was typed.
    key("Return");
    settleAll();
    EXPECT_EQ(managed->manager().kept().printers()[0].name, "Desk");
    EXPECT_EQ(nameField().text(), "sHELF");

    // Names kept on the account's other computers are taken too.
    test::runVirtual(clock, model->hubEvent(HubEvent{HubEvent::OtherPrinters{{{"Lab", "Front desk", true}}}}));
    typeName("lab");
    ASSERT_TRUE(problem());
    EXPECT_EQ(problem()->text(), "Front desk has a printer called Lab.");

    typeName("Pantry");
    EXPECT_FALSE(problem());
    ASSERT_TRUE(renameButton());
    EXPECT_TRUE(renameButton()->isEnabled());

    // Return stores the name trimmed, each run of white space one blank, and the field shows it so.
    typeName("  A   B ");
    key("Return");
    settleAll();
    EXPECT_EQ(managed->manager().kept().printers()[0].name, "A B");
    EXPECT_EQ(model->printers().printer(uuidText(desk->identifier()))->name(), "A B");
    EXPECT_TRUE(AppSettings().store().value("keptPrinters").toByteArray().contains("\"A B\""));
    EXPECT_EQ(nameField().text(), "A B");
    EXPECT_FALSE(renameButton());
    EXPECT_EQ(headers(), (std::vector<std::string>{"A B (default)", "Shelf"}));

    // A rename from elsewhere replaces what is being typed.
    typeName("Half typed");
    EXPECT_TRUE(model->printers().rename(*model->printers().printer(uuidText(desk->identifier())), "Counter"));
    settleAll();
    EXPECT_EQ(nameField().text(), "Counter");
    EXPECT_FALSE(renameButton());
}

} // namespace
} // namespace quillop
