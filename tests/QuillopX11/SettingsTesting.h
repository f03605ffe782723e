#pragma once

// The Settings page on the X server over the application model, driven with real pointer and key events.

#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/Settings/KeptPrinterSection.h"
#include "Quillop/MainWindow/Settings/SettingsPage.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Model/AppSettings.h"
#include "Runtime/VirtualClock.h"
#include "support/TaskTesting.h"
#include "support/XTest.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <vector>

namespace quillop::test {

class SettingsTest : public XTest {
protected:
    void SetUp() override {
        QFile::remove(AppSettings::filePath());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillop").removeRecursively();
    }
    void TearDown() override {
        window.reset();
        page = nullptr;
        model.reset();
        settle(clock);
    }

    // The model over the printers that `make` makes.
    void makeModel(std::function<std::unique_ptr<AppPrinters>(AppSettings&, bool, int)> make) {
        model = std::make_unique<AppModel>(clock, std::move(make));
    }

    // The page under its bar, as the main window shows it, in a plain window at the top left of the screen, on
    // the tab given.
    void showPage(QSize size = {960, 780}, AppModel::SettingsTab tab = AppModel::SettingsTab::printers) {
        model->setSettingsTab(tab);
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        bar = new PageBar(window.get());
        column->addWidget(bar);
        page = new SettingsPage(*model, *bar, window.get());
        column->addWidget(page, 1);
        window->move(0, 0);
        window->resize(size);
        ASSERT_TRUE(showAndWait(*window));
        window->activateWindow();
        ASSERT_TRUE(waitUntil([this] { return window->isActiveWindow(); }));
    }

    // Waits until a window of this process (a dialog the page opened) is on the server with its pixels.
    static bool waitShown(QWidget& window) {
        const bool shown = waitUntil([&] {
            return window.windowHandle() && window.windowHandle()->isExposed() && x().isViewable(window.winId());
        });
        // Painted: its corner on the server is no longer the black of a window that has drawn nothing yet.
        return shown && waitUntil([&] {
                   flush();
                   const QImage grab = x().grabWindow(window.winId());
                   return !grab.isNull() && grab.pixel(4, 4) != qRgb(0, 0, 0);
               });
    }

    // Lets the printers' change notice and the virtual clock's due work run, then the server catch up.
    void settleAll() {
        for (int round = 0; round < 3; ++round) {
            settle(clock);
            // As the event loop would, between two of its turns.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            flush();
        }
    }

    // The kept printers' sections from top to bottom.
    std::vector<KeptPrinterSection*> sections() const {
        auto found = page->findChildren<KeptPrinterSection*>();
        std::vector<KeptPrinterSection*> shown;
        for (KeptPrinterSection* section : found)
            if (section->isVisible()) shown.push_back(section);
        std::sort(shown.begin(), shown.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
        });
        return shown;
    }
    std::vector<std::string> headers() const {
        std::vector<std::string> texts;
        for (KeptPrinterSection* section : sections()) texts.push_back(section->header().toStdString());
        return texts;
    }

    // The visible button titled `title` inside `within`; none when there is none.
    static QAbstractButton* button(QWidget& within, const QString& title) {
        for (QAbstractButton* candidate : within.findChildren<QAbstractButton*>())
            if (candidate->text() == title && candidate->isVisible()) return candidate;
        return nullptr;
    }

    // Real pointer and key events, through the X server.
    // Waits until the pointer is there; a move to where it already is would wait for a motion that never comes.
    static void moveTo(QPoint global) {
        const QByteArray at = x().xdotool({"getmouselocation", "--shell"}).output;
        if (at.contains("X=" + QByteArray::number(global.x()) + "\n") &&
            at.contains("Y=" + QByteArray::number(global.y()) + "\n"))
            return;
        x().xdotool({"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())});
    }
    // Scrolls the page to the widget first.
    static void click(QWidget& widget) {
        reveal(widget);
        // A check box takes clicks on its box and its text, at its leading end.
        const QRect area = widget.rect();
        const QPoint at = qobject_cast<QCheckBox*>(&widget) ? QPoint(8, area.center().y()) : area.center();
        click(widget.mapToGlobal(at));
    }
    static void reveal(QWidget& widget) {
        for (QWidget* up = widget.parentWidget(); up; up = up->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                scroll->ensureWidgetVisible(&widget, 20, 60);
                break;
            }
        flush();
    }
    static void click(QPoint global) {
        moveTo(global);
        x().xdotool({"click", "1"});
        flush();
    }
    static void type(const QString& text) {
        x().xdotool({"type", "--delay", "5", text});
        flush();
    }
    static void key(const QString& keys) {
        x().xdotool({"key", keys});
        flush();
    }
    // Replaces what the field holds with `text`, typed; none empties it.
    void retype(QLineEdit& field, const QString& text) {
        click(field);
        key("ctrl+a");
        if (text.isEmpty())
            key("BackSpace");
        else
            type(text);
        settleAll();
    }

    // Runs the clock's due work and the event loop, in real time, until `done` (a server's or a hub's answer);
    // virtual time does not move.
    bool waitFor(const std::function<bool()>& done) {
        return waitUntil([&] {
            settle(clock);
            return done();
        });
    }

    // A label's text in the red of failures.
    static bool isRed(const QLabel& label) {
        return label.palette().color(label.foregroundRole()) == WindowStyle::red(label.palette());
    }

    VirtualClock clock;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<QWidget> window;
    PageBar* bar = nullptr;
    SettingsPage* page = nullptr;
};

} // namespace quillop::test
