// The application shell on a real X server: the built application in a tray, without one, and with a
// StatusNotifierItem host on a session bus of the test's own; a second launch; and the main window's menu commands.
#include "Brand/Brand.h"
#include "CloseRequest.h"
#include "Quillop/MainWindow/MainView.h"
#include "Quillop/MainWindow/MainWindowController.h"
#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/Sidebar.h"
#include "Quillop/Model/FakeModel.h"
#include "Quillop/support/PrivateSessionBus.h"
#include "TopLevelWindows.h"
#include "WindowTesting.h"
#include "support/TaskTesting.h"
#include "support/XTest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <mutex>
#include <optional>
#include <set>

namespace quillop {
namespace {

using test::freePort;

const QString program = QStringLiteral(QUILLOP_APP_PROGRAM);

class ShellX11Test : public test::XTest {
public:
    // The built application with its print server on, simulating (so that its icon is drawn in full ink),
    // started on the test's X server; true once it takes connections.
    static bool launch(test::AppProcess& app) {
        const int port = freePort();
        {
            QSettings settings(app.settingsFile(), QSettings::IniFormat);
            settings.setValue("simulate", "true");
            settings.setValue("serverEnabled", "true");
            settings.setValue("serverPort", QString::number(port));
            settings.setValue("airPrintEnabled", "false");
        }
        if (!app.start(x().environment())) return false;
        // Answering this process's own D-Bus peers meanwhile: the application asks them as it starts.
        bool listening = false;
        test::waitUntil(
            [&] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, quint16(port));
                listening = probe.waitForConnected(100);
                return listening || !app.isRunning();
            },
            test::AppProcess::startLimit);
        return listening;
    }
    // Where the tray icon's art stands on the screen (its top-left cell), found by its ink: every black cell of
    // the art is black on the screen, and every other cell is not. None when it is not there.
    static std::optional<QPoint> findIcon(const QImage& screen, const PixelArt& art) {
        const auto isInk = [](QRgb pixel) { return qGray(pixel) < 40; };
        for (int y = 0; y + art.height() <= std::min(screen.height(), 40); ++y)
            for (int x = 0; x + art.width() <= screen.width(); ++x) {
                bool same = true;
                for (int row = 0; row < art.height() && same; ++row)
                    for (int cell = 0; cell < art.width() && same; ++cell)
                        same = isInk(screen.pixel(x + cell, y + row)) == (art.rows[row][cell] == '#');
                if (same) return QPoint(x, y);
            }
        return std::nullopt;
    }
    // Waits until the icon of no printer (the printer's outline) shows in the tray at the top of the screen.
    static std::optional<QPoint> waitForIcon() {
        std::optional<QPoint> found;
        const PixelArt art = Brand::menuBarArt(Brand::MenuBarState::unavailable);
        test::waitUntil([&] { return (found = findIcon(x().grabRoot(), art)).has_value(); });
        return found;
    }
    // The application's mapped top-level windows, once there are `count` of them.
    static std::vector<test::XWindow> waitForWindows(const test::AppProcess& app, std::size_t count) {
        std::vector<test::XWindow> windows;
        test::waitUntil([&] { return (windows = test::topLevelWindowsOf(x(), app.pid())).size() == count; });
        return windows;
    }
    // Where the window stands on the screen.
    static QRect geometryOf(test::XWindow window) {
        const QString info = QString::fromUtf8(x().xwininfo({"-id", QString::number(window)}).output);
        const auto number = [&](const char* label) {
            return QRegularExpression(QString(label) + R"(:\s+(-?\d+))").match(info).captured(1).toInt();
        };
        return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                     number("Height"));
    }
    static QSize sizeOf(test::XWindow window) { return geometryOf(window).size(); }
};

// In a tray, the application shows its icon and no window; a click on the icon opens its menu.
TEST_F(ShellX11Test, InATrayTheIconShowsAndNoWindowOpens) {
    ASSERT_TRUE(x().startTray());
    test::AppProcess app(program);
    ASSERT_TRUE(launch(app));

    const auto icon = waitForIcon();
    const QImage screen = x().grabRoot();
    test::saveGrab("tray", screen);
    ASSERT_TRUE(icon) << "the printer's outline is not in the tray";
    EXPECT_LT(icon->y(), 24) << "in the tray at the top of the screen";
    test::saveGrab("icon", screen.copy(QRect(*icon - QPoint(8, 4), QSize(48, 24))).scaled(192, 96));
    // Nothing of the application is mapped on the root: the icon is the tray's child.
    EXPECT_TRUE(test::topLevelWindowsOf(x(), app.pid()).empty())
        << x().xwininfo({"-root", "-tree"}).output.toStdString();

    // A plain click opens the menu at the pointer.
    x().xdotool({"mousemove", QString::number(icon->x() + 8), QString::number(icon->y() + 8), "click", "1"});
    const auto menus = waitForWindows(app, 1);
    ASSERT_EQ(menus.size(), 1u) << "no menu opened";
    ASSERT_TRUE(x().waitForViewable(menus.front()));
    flush();
    test::saveGrab("menu", x().grabRoot());
    EXPECT_GE(sizeOf(menus.front()).height(), 150) << "the menu's entries";
    x().xdotool({"key", "Escape"});
    EXPECT_TRUE(test::waitUntil([&] { return test::topLevelWindowsOf(x(), app.pid()).empty(); }));
    app.stop();
}

// Without a tray the window is the way in: it opens at launch; closing it leaves the application running, and a
// tray that starts later takes the icon.
TEST_F(ShellX11Test, WithoutATrayTheWindowOpensAtLaunchAndTheIconComesWithALaterTray) {
    test::AppProcess app(program);
    ASSERT_TRUE(launch(app));
    const auto windows = waitForWindows(app, 1);
    ASSERT_EQ(windows.size(), 1u) << "no window at launch";
    ASSERT_TRUE(x().waitForViewable(windows.front()));
    EXPECT_GE(sizeOf(windows.front()).width(), MainView::leastWidth);
    test::saveGrab("window", x().grabRoot());

    ASSERT_TRUE(test::requestClose(x().display(), windows.front()));
    EXPECT_TRUE(test::waitUntil([&] { return test::topLevelWindowsOf(x(), app.pid()).empty(); }));
    ASSERT_TRUE(x().startTray());
    EXPECT_TRUE(waitForIcon()) << "the icon did not come to the tray";
    test::saveGrab("later-tray", x().grabRoot());
    EXPECT_TRUE(app.isRunning());
    app.stop();
}

// What is typed is written once typing pauses, and at quit: a key typed into the Text page of the built
// application, then at once a normal quit (SIGTERM), and the text is in the settings, and on the Text page of the
// next launch.
TEST_F(ShellX11Test, TextTypedJustBeforeAQuitIsThereAtTheNextLaunch) {
    test::AppProcess app(program);
    ASSERT_TRUE(launch(app));
    auto windows = waitForWindows(app, 1);
    ASSERT_EQ(windows.size(), 1u) << "no window at launch";
    ASSERT_TRUE(x().waitForViewable(windows.front()));
    const QRect window = geometryOf(windows.front());
    // The Text page: the editor on the left of the page, the paper's preview on the right.
    const QPoint editor = window.topLeft() + QPoint(window.width() * 37 / 100, window.height() * 45 / 100);
    const QRect preview(window.left() + window.width() * 60 / 100, window.top() + window.height() * 15 / 100,
                        window.width() * 38 / 100, window.height() * 60 / 100);
    QImage shown;
    ASSERT_TRUE(test::waitUntil([&] {
        shown = x().grabRoot().copy(preview);
        return qGray(shown.pixel(shown.width() / 2, 8)) > 200;
    })) << "the paper never showed";

    // A click below the last line puts the cursor at its end.
    x().xdotool({"mousemove", QString::number(editor.x()), QString::number(editor.y()), "click", "1"});
    x().xdotool({"type", "--delay", "30", "Tea"});
    QImage typed;
    ASSERT_TRUE(test::waitUntil([&] {
        typed = x().grabRoot().copy(preview);
        return typed != shown;
    })) << "the keys never came to the preview";
    // The keys are in; the quit comes before the pause after them.
    test::waitUntil([&] {
        const QImage now = x().grabRoot().copy(preview);
        const bool same = now == typed;
        typed = now;
        return same;
    });
    test::saveGrab("typed", x().grabRoot());
    app.stop();
    EXPECT_EQ(QSettings(app.settingsFile(), QSettings::IniFormat).value("markdown").toString(),
              "# Shopping\n- [ ] Milk\n- [ ] Eggs\n- [ ] BreadTea");

    ASSERT_TRUE(launch(app));
    windows = waitForWindows(app, 1);
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_TRUE(x().waitForViewable(windows.front()));
    EXPECT_TRUE(test::waitUntil([&] { return x().grabRoot().copy(preview) == typed; }))
        << "the next launch shows another text";
    test::saveGrab("next-launch", x().grabRoot());
    app.stop();
}

// A StatusNotifierWatcher of the test's own, hosting items as a desktop's panel does over D-Bus. It answers on a
// thread of its own: the application asks it while the test waits on the application.
class FakeWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const {
        std::lock_guard lock(mutex_);
        return items_;
    }

public slots:
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& service) {
        std::lock_guard lock(mutex_);
        items_ << service;
    }
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString&) {}

signals:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& service);
    Q_SCRIPTABLE void StatusNotifierHostRegistered();

private:
    mutable std::mutex mutex_;
    QStringList items_;
};

// The labels of a dbusmenu layout, (ia{sv}av), depth first; submenus' entries after their own.
void readLabels(const QDBusArgument& layout, QStringList& labels) {
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    if (properties.contains("label")) labels << properties.value("label").toString();
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        readLabels(child.variant().value<QDBusArgument>(), labels);
    }
    layout.endArray();
    layout.endStructure();
}

QVariant remoteProperty(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
                        const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Properties", "Get");
    get << interface << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().front().value<QDBusVariant>().variant();
}

// With a StatusNotifierItem host on the session bus, the item registers there and exports its icon and menu; no
// window opens. A second launch shows the first one's window and ends.
TEST_F(ShellX11Test, TheItemRegistersWithTheDesktopsWatcherAndASecondLaunchShowsTheWindow) {
    test::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection watcherBus = bus.connect("watcher");
    QThread serving;
    FakeWatcher watcher;
    ASSERT_TRUE(
        watcherBus.registerObject("/StatusNotifierWatcher", &watcher,
                                  QDBusConnection::ExportScriptableContents | QDBusConnection::ExportAllProperties));
    watcher.moveToThread(&serving);
    serving.start();
    const auto stopServing = qScopeGuard([&] {
        serving.quit();
        serving.wait();
    });
    ASSERT_TRUE(watcherBus.registerService("org.kde.StatusNotifierWatcher"));

    test::AppProcess app(program);
    app.setSessionBus(bus.address());
    ASSERT_TRUE(launch(app));
    ASSERT_TRUE(test::waitUntil([&] { return !watcher.registeredItems().isEmpty(); })) << "the item did not register";
    const QString item = watcher.registeredItems().front();

    QDBusConnection host = bus.connect("host");
    const QString itemInterface = "org.kde.StatusNotifierItem";
    EXPECT_EQ(remoteProperty(host, item, "/StatusNotifierItem", itemInterface, "Title").toString(), "Quillop");
    const auto menuPath =
        remoteProperty(host, item, "/StatusNotifierItem", itemInterface, "Menu").value<QDBusObjectPath>().path();
    ASSERT_FALSE(menuPath.isEmpty());
    // The icon's pictures: the art at scale 1 and 2 on the squares trays ask for.
    std::set<int> sizes;
    const QDBusArgument pixmaps =
        remoteProperty(host, item, "/StatusNotifierItem", itemInterface, "IconPixmap").value<QDBusArgument>();
    pixmaps.beginArray();
    while (!pixmaps.atEnd()) {
        int width = 0, height = 0;
        QByteArray bytes;
        pixmaps.beginStructure();
        pixmaps >> width >> height >> bytes;
        pixmaps.endStructure();
        EXPECT_EQ(width, height);
        EXPECT_EQ(bytes.size(), 4 * width * height);
        sizes.insert(width);
    }
    pixmaps.endArray();
    EXPECT_TRUE(sizes.count(16) && sizes.count(32)) << sizes.size();

    // The menu as a panel asks for it: about to show, then its layout.
    QDBusMessage about = QDBusMessage::createMethodCall(item, menuPath, "com.canonical.dbusmenu", "AboutToShow");
    about << 0;
    host.call(about, QDBus::Block, 5000);
    QDBusMessage get = QDBusMessage::createMethodCall(item, menuPath, "com.canonical.dbusmenu", "GetLayout");
    get << 0 << -1 << QStringList();
    const QDBusMessage layout = host.call(get, QDBus::Block, 5000);
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    ASSERT_EQ(layout.arguments().size(), 2);
    QStringList labels;
    readLabels(layout.arguments().at(1).value<QDBusArgument>(), labels);
    labels.removeAll(QString());
    // The header tells that this machine has no Bluetooth (the test gives it no system bus) and that prints are
    // simulated.
    EXPECT_EQ(labels.join(" | ").toStdString(),
              "This Mac can't use Bluetooth LE. | Simulating: prints go to History only | Open Quillop | History | "
              "Settings… | Feed Paper | Reconnect | Quit Quillop");
    EXPECT_TRUE(test::topLevelWindowsOf(x(), app.pid()).empty()) << "a window opened with a tray there";

    // A plain click on the item, as the panel passes it on, opens the menu too.
    QDBusMessage activate = QDBusMessage::createMethodCall(item, "/StatusNotifierItem", itemInterface, "Activate");
    activate << 600 << 10;
    host.call(activate, QDBus::Block, 5000);
    const auto popups = waitForWindows(app, 1);
    ASSERT_EQ(popups.size(), 1u) << "no menu opened";
    test::saveGrab("activated", x().grabWindow(popups.front()));
    x().xdotool({"key", "Escape"});
    ASSERT_TRUE(test::waitUntil([&] { return test::topLevelWindowsOf(x(), app.pid()).empty(); }));

    // Launched again: the running one shows its window, and the second ends.
    test::AppProcess again(program);
    again.setSessionBus(bus.address());
    ASSERT_TRUE(again.start(x().environment()));
    EXPECT_TRUE(test::waitUntil([&] { return !again.isRunning(); }, std::chrono::seconds(20)));
    const auto windows = waitForWindows(app, 1);
    ASSERT_EQ(windows.size(), 1u) << "the second launch did not bring up the window";
    EXPECT_GE(sizeOf(windows.front()).width(), MainView::leastWidth);
    test::saveGrab("reopened", x().grabRoot());
    app.stop();
}

// The main window's menu commands over the model: Ctrl+comma shows Settings from another page; Ctrl+P prints the
// Text page (simulated) and nothing on Settings; F9 hides and shows the sidebar.
TEST_F(ShellX11Test, TheWindowsCommandsShowSettingsAndPrintThePageShown) {
    test::FakeModel fakes;
    AppModel& m = fakes.model();
    m.setSimulate(true);
    MainWindowController controller(m);
    m.openWindow = [&] { controller.show(); };
    m.setTab(AppModel::Tab::history);
    m.openWindow();
    QMainWindow* window = controller.window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(x().waitForViewable(window->winId()));
    flush();

    x().xdotool({"key", "ctrl+comma"});
    ASSERT_TRUE(test::waitUntil([&] { return m.tab() == AppModel::Tab::settings; }));
    flush();
    EXPECT_EQ(controller.view()->bar().title(), "Settings");
    // Printing on Settings does nothing.
    x().xdotool({"key", "ctrl+p"});
    flush();
    test::settle(fakes.clock);
    EXPECT_TRUE(m.history().entries().empty());
    EXPECT_FALSE(m.message());

    m.setTab(AppModel::Tab::text);
    flush();
    x().xdotool({"key", "ctrl+p"});
    ASSERT_TRUE(test::waitUntil([&] {
        test::settle(fakes.clock);
        return m.history().entries().size() == 1;
    }));
    ASSERT_TRUE(m.message());
    EXPECT_EQ(m.message()->text.rfind("Simulated Shopping", 0), 0u) << m.message()->text;

    Sidebar& sidebar = controller.view()->sidebar();
    x().xdotool({"key", "F9"});
    EXPECT_TRUE(test::waitUntil([&] { return sidebar.isHidden(); }));
    flush();
    test::saveGrab("no-sidebar", x().grabRoot());
    x().xdotool({"key", "F9"});
    EXPECT_TRUE(test::waitUntil([&] { return sidebar.isVisible(); }));

    // The File menu as it opens from the menu bar.
    x().xdotool({"key", "alt+f"});
    QMenu* file = window->menuBar()->actions().front()->menu();
    ASSERT_TRUE(waitForPopup(*file));
    ASSERT_TRUE(x().waitForViewable(file->winId()));
    // Painted: the menu's face, not black. (The server keeps a popup out of what a root grab reads back, so the
    // menu is grabbed by itself and laid over the screen.)
    QImage menu;
    EXPECT_TRUE(test::waitUntil([&] {
        flush();
        menu = x().grabWindow(file->winId());
        return !menu.isNull() && menu.pixel(4, 4) != qRgb(0, 0, 0);
    }));
    QImage screen = x().grabRoot();
    QPainter(&screen).drawImage(file->geometry().topLeft(), menu);
    test::saveGrab("file-menu", screen);
    x().xdotool({"key", "Escape"});
}

} // namespace
} // namespace quillop

#include "ShellX11Tests.moc"
