#pragma once

// The compose pages in the main window on the X server, over a model on fake printers, driven with QTest's key
// and mouse events and with drag-and-drop events delivered as the window would deliver them.

#include "Quillop/MainWindow/MainView.h"
#include "Quillop/MainWindow/MainWindowController.h"
#include "Quillop/MainWindow/Sidebar.h"
#include "Quillop/Model/FakeModel.h"
#include "support/XTest.h"

#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTest>

#include <memory>

namespace quillop::test {

class ComposeX : public XTest {
protected:
    // The main window at its starting size on the page of `tab`.
    void openWindow(AppModel::Tab tab) {
        AppModel& m = fakes.model();
        m.setTab(tab);
        controller = std::make_unique<MainWindowController>(m);
        m.openWindow = [this] { controller->show(); };
        m.openWindow();
        ASSERT_TRUE(waitUntil([&] { return x().isViewable(controller->window()->winId()); }));
        flush();
    }
    QWidget& window() const { return *controller->window(); }
    // A real click, through the X server.
    static void click(QPoint global) {
        x().xdotool({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
        flush();
    }
    static void click(const QWidget& widget) { click(widget.mapToGlobal(widget.rect().center())); }
    // The sidebar's row of `page` ("Text", "History", …), clicked.
    void show(const QString& page) {
        QListWidget& list = controller->view()->sidebar().list();
        QListWidgetItem* item = list.findItems(page, Qt::MatchExactly).front();
        click(list.viewport()->mapToGlobal(list.visualItemRect(item).center()));
    }
    QWidget* page() const { return controller->view()->page(); }
    template <typename Page> Page& pageAs() const { return *dynamic_cast<Page*>(page()); }

    // Waits until a window of this process is on the server with its pixels: the middle of it is no longer the
    // black of a window that has drawn nothing yet.
    static bool waitPainted(QWidget& window) {
        return waitUntil([&] {
            flush();
            if (!window.isVisible() || !x().isViewable(window.winId())) return false;
            const QImage grab = x().grabWindow(window.winId());
            return !grab.isNull() && grab.pixel(grab.rect().center()) != qRgb(0, 0, 0);
        });
    }
    QImage grab() const {
        flush();
        return x().grabWindow(window().winId());
    }
    // Where a widget stands in a grab of the window.
    QRect inWindow(const QWidget& widget) const { return QRect(widget.mapTo(&window(), QPoint(0, 0)), widget.size()); }

    // A drag over `at` in `within`, delivered as the window delivers it: to the widget under the point that takes
    // drops, or the nearest of its parents that does.
    struct Drag {
        QWidget* target = nullptr;
        QPoint at;
        QMimeData data;
    };
    static QWidget* dropTarget(QWidget& within, QPoint at) {
        QWidget* target = within.childAt(at);
        if (!target) target = &within;
        while (target && !target->acceptDrops()) target = target->parentWidget();
        return target;
    }
    static bool enter(Drag& drag, QWidget& within, QPoint at) {
        drag.target = dropTarget(within, at);
        if (!drag.target) return false;
        drag.at = drag.target->mapFrom(&within, at);
        QDragEnterEvent event(drag.at, Qt::CopyAction | Qt::LinkAction, &drag.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(drag.target, &event);
        return event.isAccepted();
    }
    static void leave(Drag& drag) {
        QDragLeaveEvent event;
        QApplication::sendEvent(drag.target, &event);
    }
    static bool drop(Drag& drag) {
        QDropEvent event(drag.at, Qt::CopyAction | Qt::LinkAction, &drag.data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(drag.target, &event);
        return event.isAccepted();
    }

    FakeModel fakes;
    std::unique_ptr<MainWindowController> controller;
};

} // namespace quillop::test
