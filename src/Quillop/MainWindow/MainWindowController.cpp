#include "Quillop/MainWindow/MainWindowController.h"

#include "Quillop/MainWindow/Compose/EditorDocument.h"
#include "Quillop/MainWindow/MainMenu.h"
#include "Quillop/MainWindow/MainView.h"
#include "Quillop/Model/AppModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace quillop {

MainWindowController::MainWindowController(AppModel& model, PageMaker pages, QObject* parent)
    : QObject(parent), model_(model), pages_(std::move(pages)) {
    // The Text page's edits live as long as the model from now on, so that a text opened before the page is first
    // shown replaces the stored one as an edit that can be taken back.
    EditorDocument::of(model_);
    saveLater_.setSingleShot(true);
    saveLater_.setInterval(400);
    connect(&saveLater_, &QTimer::timeout, this, &MainWindowController::saveFrame);
    // A quit while the window is open keeps where it was.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (window_ && window_->isVisible()) saveFrame();
    });
}

MainWindowController::~MainWindowController() {
    // The window goes first, unwatched: its last hide saves nothing into a controller that is going.
    if (window_) window_->removeEventFilter(this);
    window_.reset();
}

MainView* MainWindowController::view() const {
    return window_ ? static_cast<MainView*>(window_->centralWidget()) : nullptr;
}

void MainWindowController::show() {
    if (!window_) window_ = makeWindow();
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

std::unique_ptr<QMainWindow> MainWindowController::makeWindow() {
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName("MainWindow");
    // The view's least size is the window's.
    auto* view = new MainView(model_, pages_);
    window->setCentralWidget(view);
    addMainMenu(*window, model_, *view);
    window->installEventFilter(this);

    SettingsFile& settings = model_.settings().store();
    const QByteArray frame = settings.value(frameKey).toByteArray();
    if (frame.isEmpty() || !window->restoreGeometry(frame)) {
        window->resize(startWidth, startHeight);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect placed(QPoint(0, 0), window->size());
            placed.moveCenter(screen->availableGeometry().center());
            window->move(placed.topLeft());
        }
    }
    return window;
}

void MainWindowController::saveFrame() {
    if (!window_) return;
    SettingsFile& settings = model_.settings().store();
    settings.setValue(frameKey, window_->saveGeometry());
    settings.sync();
}

bool MainWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (window_ && watched == window_.get()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (window_->isVisible()) saveLater_.start();
            break;
        case QEvent::Close:
        case QEvent::Hide:
            // Closing only hides the window: it keeps its content for the next show.
            saveLater_.stop();
            saveFrame();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillop
