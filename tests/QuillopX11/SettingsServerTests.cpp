// The AirPrint and Local HTTP settings pages under X over the application model with its real server on a free
// port, driven with real pointer and key events. Restarts of the server are counted by its generation.
#include "Quillop/MainWindow/Compose/AsciiControls.h"
#include "Quillop/MainWindow/Compose/ToneControls.h"
#include "Quillop/MainWindow/Settings/AirPrintSettings.h"
#include "Quillop/MainWindow/Settings/AirPrintSettingsText.h"
#include "Quillop/MainWindow/Settings/HTTPSettings.h"
#include "Quillop/MainWindow/Settings/SettingsTabPicker.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/Model/FakePrinters.h"
#include "SettingsTesting.h"
#include "support/FreePort.h"

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTcpServer>

namespace quillop {
namespace {

// Takes the links the page opens instead of the browser.
class OpenedLinks final : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

class ServerSettingsTest : public test::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        port = test::freePort();
        ASSERT_NE(port, 0);
    }
    void TearDown() override {
        QDesktopServices::unsetUrlHandler("http");
        SettingsTest::TearDown();
    }

    // The model over two printers, Left and Right, started with its server on the free port.
    void start(bool apiOn) {
        AppSettings settings;
        settings.setInteger("serverPort", port);
        settings.setBoolean("serverEnabled", apiOn);
        makeModel([](AppSettings&, bool, int) {
            auto made = std::make_unique<test::FakePrinters>();
            made->add("Left");
            made->add("Right");
            return made;
        });
        QObject::connect(model.get(), &AppModel::serverStateChanged, [this] { ++stateChanges; });
        model->start();
        ASSERT_TRUE(waitFor([this] { return listening(); }));
        seenChanges = stateChanges;
    }
    bool listening() const { return model->serverState().kind == HTTPServerState::Kind::listening; }
    // Lets the restart that the last action made reach its new state. Until the new server first reports, the
    // model still holds the old one's state, so the wait is for a change, and past "Starting…".
    void settleServer() {
        waitFor([this] { return stateChanges > seenChanges && !starting(); });
        seenChanges = stateChanges;
        settleAll();
    }
    bool starting() const { return model->serverState().kind == HTTPServerState::Kind::starting; }

    void chooseTab(AppModel::SettingsTab tab) {
        click(*page->picker().segment(tab));
        settleAll();
    }

    quint16 port = 0;
    // The changes of the server's state so far, and when it was last seen settled.
    int stateChanges = 0;
    int seenChanges = 0;
    OpenedLinks links;
};

TEST_F(ServerSettingsTest, TheAirPrintNameIsCleanedOnceAndTheSwitchDisablesTheRest) {
    start(false);
    showPage({960, 780}, AppModel::SettingsTab::airPrint);
    auto* airPrint = qobject_cast<AirPrintSettings*>(page->content());
    ASSERT_TRUE(airPrint);
    QLineEdit& field = airPrint->nameField();
    EXPECT_EQ(field.text(), "Quillop");
    EXPECT_FALSE(airPrint->renameButton().isVisible());
    // Nothing on this server's network advertises, so the printer is never listed.
    EXPECT_EQ(airPrint->sharing().note().toStdString(),
              AirPrintSettingsText::statusText(true, model->isAdvertising(), model->advertisedAirPrintNames(),
                                               model->airPrintName()));
    int generation = model->serverGeneration();

    retype(field, "  Desk  ");
    EXPECT_TRUE(airPrint->renameButton().isVisible());
    key("Return");
    settleServer();
    EXPECT_EQ(model->airPrintName(), "Desk");
    EXPECT_EQ(AppSettings().text("airPrintName"), "Desk");
    EXPECT_EQ(field.text(), "Desk");
    EXPECT_FALSE(airPrint->renameButton().isVisible());
    EXPECT_EQ(model->serverGeneration(), ++generation);

    // Return on the name unchanged, and the same name with blanks again, restart nothing.
    key("Return");
    settleAll();
    retype(field, "  Desk  ");
    key("Return");
    settleAll();
    EXPECT_EQ(field.text(), "Desk");
    EXPECT_EQ(model->serverGeneration(), generation);

    // An emptied field and Rename: the standard name, stored and shown.
    retype(field, "");
    ASSERT_TRUE(airPrint->renameButton().isVisible());
    click(airPrint->renameButton());
    settleServer();
    EXPECT_EQ(model->airPrintName(), "Quillop");
    EXPECT_EQ(field.text(), "Quillop");
    EXPECT_EQ(model->serverGeneration(), ++generation);
    test::saveGrab("airprint", x().grabWindow(window->winId()));

    // Off: the name and the pages can't be changed, the switch can.
    click(airPrint->shareSwitch());
    settleServer();
    EXPECT_FALSE(model->airPrintEnabled());
    EXPECT_FALSE(airPrint->nameRow().isEnabled());
    EXPECT_FALSE(airPrint->pages().isEnabled());
    EXPECT_TRUE(airPrint->shareSwitch().isEnabled());
    EXPECT_EQ(airPrint->sharing().note(), "Off: iPhones and Macs won't see the printer.");
    // A name typed while the page was shown is dropped with it; coming back shows the stored one.
    click(airPrint->shareSwitch());
    settleServer();
    retype(field, "Half typed");
    chooseTab(AppModel::SettingsTab::http);
    chooseTab(AppModel::SettingsTab::airPrint);
    airPrint = qobject_cast<AirPrintSettings*>(page->content());
    ASSERT_TRUE(airPrint);
    EXPECT_EQ(airPrint->nameField().text(), "Quillop");
}

TEST_F(ServerSettingsTest, PagesEditTheAirPrintToneAndResetBringsTheStandardBack) {
    start(false);
    showPage({960, 780}, AppModel::SettingsTab::airPrint);
    auto* airPrint = qobject_cast<AirPrintSettings*>(page->content());
    ASSERT_TRUE(airPrint);
    ToneControls& tone = airPrint->tone();
    EXPECT_EQ(model->airPrintTone(), Tone::standard());
    EXPECT_EQ(tone.method().currentText(), "Floyd–Steinberg");
    EXPECT_FALSE(tone.resetButton().isEnabled());

    // Chosen from the keyboard once the menu is closed again: ASCII art, the last method, and other columns.
    const auto choose = [this](QComboBox& box, const QString& keys) {
        click(box);
        key("Escape");
        for (const QString& step : keys.split(' ')) key(step);
        settleAll();
    };
    choose(tone.method(), "End");
    EXPECT_EQ(model->airPrintTone().method, HalftoneMethod::ascii);
    ASSERT_TRUE(tone.ascii().isShown());
    choose(tone.ascii().columns(), "Down");
    const int columns = model->airPrintTone().ascii.columns;
    EXPECT_NE(columns, Tone::standard().ascii.columns);
    // Back to the standard method: only the columns differ now, and that is enough for Reset.
    choose(tone.method(), "Home Down");
    EXPECT_EQ(model->airPrintTone().method, HalftoneMethod::floydSteinberg);
    Tone onlyColumns = Tone::standard();
    onlyColumns.ascii.columns = columns;
    EXPECT_EQ(model->airPrintTone(), onlyColumns);
    EXPECT_TRUE(AppSettings().text("airPrintTone").has_value());
    ASSERT_TRUE(tone.resetButton().isEnabled());
    test::saveGrab("pages", x().grabWindow(window->winId()));

    choose(tone.method(), "End");
    click(tone.resetButton());
    settleAll();
    EXPECT_EQ(model->airPrintTone(), Tone::standard());
    EXPECT_EQ(tone.method().currentText(), "Floyd–Steinberg");
    EXPECT_FALSE(tone.ascii().isShown());
    EXPECT_FALSE(tone.resetButton().isEnabled());
}

TEST_F(ServerSettingsTest, ThePortIsWrittenOnCommitAndTheStatusFollowsTheServer) {
    start(true);
    showPage({960, 640}, AppModel::SettingsTab::http);
    auto* http = qobject_cast<HTTPSettings*>(page->content());
    ASSERT_TRUE(http);
    const QString address = QString::fromStdString(model->localBaseURL());
    EXPECT_TRUE(address.endsWith(":" + QString::number(port)));
    EXPECT_EQ(http->status().text(), "Listening");
    EXPECT_FALSE(isRed(http->status()));
    ASSERT_TRUE(http->addressRow());
    EXPECT_EQ(http->address().text(), address);
    EXPECT_EQ(http->portField().text(), QString::number(port));
    test::saveGrab("http", x().grabWindow(window->winId()));

    // Copy replaces what the clipboard held with the address alone, as plain text.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    click(*button(*http, "Copy"));
    settleAll();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text(), address);
    EXPECT_FALSE(copied->hasImage());
    EXPECT_EQ(copied->formats(), QStringList{"text/plain"});

    // Help opens the server's root.
    QDesktopServices::setUrlHandler("http", &links, "open");
    click(*button(*http, "Help"));
    settleAll();
    EXPECT_EQ(links.opened, std::vector<QUrl>{QUrl(address)});

    QLineEdit& field = http->portField();
    int generation = model->serverGeneration();
    // Typed but not committed: the server keeps its port.
    retype(field, "0");
    EXPECT_EQ(model->serverPort(), port);
    EXPECT_EQ(model->serverGeneration(), generation);
    key("Return");
    settleServer();
    EXPECT_EQ(model->serverGeneration(), ++generation);
    EXPECT_EQ(http->status().text(), "Bad port");
    EXPECT_TRUE(isRed(http->status()));
    EXPECT_FALSE(http->addressRow());
    test::saveGrab("badPort", x().grabWindow(window->winId()));

    // Losing the focus commits too.
    // (The port is as bad as the last: the state stays as it was.)
    retype(field, "70000");
    key("Tab");
    settleAll();
    EXPECT_EQ(model->serverPort(), 70000);
    EXPECT_EQ(AppSettings().integer("serverPort"), 70000);
    EXPECT_EQ(model->serverGeneration(), ++generation);
    EXPECT_EQ(http->status().text(), "Bad port");

    // Letters write nothing and restart nothing; the field shows the port again.
    retype(field, "abc");
    key("Return");
    settleAll();
    EXPECT_EQ(model->serverPort(), 70000);
    EXPECT_EQ(model->serverGeneration(), generation);
    EXPECT_EQ(field.text(), "70000");

    // A good port, and the same again: each commit restarts.
    for (int round = 0; round < 2; ++round) {
        retype(field, QString::number(port));
        key("Return");
        settleServer();
        ASSERT_TRUE(listening());
        EXPECT_EQ(model->serverGeneration(), ++generation);
        EXPECT_EQ(http->status().text(), "Listening");
        ASSERT_TRUE(http->addressRow());
    }

    // A port that something else holds: a socket of the test's own, on a port that the system gave it.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::AnyIPv4, 0));
    const QString held = QString::number(holder.serverPort());
    retype(field, held);
    key("Return");
    settleServer();
    EXPECT_EQ(http->status().text(), "Port in use by another app");
    EXPECT_TRUE(isRed(http->status()));
    EXPECT_FALSE(http->addressRow());
    holder.close();
    retype(field, QString::number(port));
    key("Return");
    settleServer();
    ASSERT_TRUE(listening());

    // The API off with AirPrint on: the server listens for AirPrint alone, without an address.
    click(http->apiSwitch());
    settleServer();
    EXPECT_FALSE(model->serverEnabled());
    ASSERT_TRUE(listening());
    EXPECT_TRUE(http->serverSection().isEnabled());
    EXPECT_EQ(http->status().text(), "Listening");
    EXPECT_FALSE(http->addressRow());

    // AirPrint off too, on its own page: nothing listens, and the port can't be changed.
    chooseTab(AppModel::SettingsTab::airPrint);
    click(qobject_cast<AirPrintSettings*>(page->content())->shareSwitch());
    settleServer();
    chooseTab(AppModel::SettingsTab::http);
    http = qobject_cast<HTTPSettings*>(page->content());
    ASSERT_TRUE(http);
    EXPECT_FALSE(http->serverSection().isEnabled());
    EXPECT_EQ(http->status().text(), "Off");
    EXPECT_FALSE(isRed(http->status()));
    test::saveGrab("off", x().grabWindow(window->winId()));
}

} // namespace
} // namespace quillop

#include "SettingsServerTests.moc"
