/*
 * Fills the window's menu bar with actions that work on the model, and one that shows or hides the
 * view's sidebar. The lambdas hold references, so each connection names the model or the view as
 * its context object: Qt drops the connection when that object is destroyed.
 */
#include "Quillop/MainWindow/MainMenu.h"

#include "Quillop/MainWindow/MainView.h"
#include "Quillop/MainWindow/Sidebar.h"
#include "Quillop/Model/AppModel.h"
#include "Quillop/Shell/ShellCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>

namespace quillop {

namespace {

QString sidebarCommand(bool shown) {
    return shown ? QStringLiteral("Hide Sidebar") : QStringLiteral("Show Sidebar");
}

} // namespace

void addMainMenu(QMainWindow& window, AppModel& model, MainView& view) {
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Open…"), QKeySequence(Qt::CTRL | Qt::Key_O), &model,
                    [&model] { model.chooseFile(); });
    file->addAction(QStringLiteral("Print"), QKeySequence(Qt::CTRL | Qt::Key_P), &model, [&model] {
        // A task of its own on the main thread; its outcome shows in the status line.
        model.printCurrentPage();
    });
    file->addSeparator();
    file->addAction(QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma), &model,
                    [&model] { showPage(model, AppModel::Tab::settings); });
    file->addSeparator();
    file->addAction(QStringLiteral("Quit Quillop"), QKeySequence(Qt::CTRL | Qt::Key_Q), &model,
                    [&model] { model.quit(); });

    QMenu* shown = window.menuBar()->addMenu(QStringLiteral("&View"));
    QAction* sidebar = shown->addAction(sidebarCommand(true));
    sidebar->setShortcut(QKeySequence(Qt::Key_F9));
    QObject::connect(sidebar, &QAction::triggered, &view, [&view, sidebar] {
        // isHidden() tells whether the sidebar itself was hidden; !isVisible() would also be true
        // whenever the window around it is not shown. A hidden sidebar gives show = true, and the
        // command then reads "Hide Sidebar".
        const bool show = view.sidebar().isHidden();
        view.sidebar().setVisible(show);
        sidebar->setText(sidebarCommand(show));
    });
}

} // namespace quillop
