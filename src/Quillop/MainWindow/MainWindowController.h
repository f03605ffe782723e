#pragma once

#include "Quillop/MainWindow/Pages.h"

#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace quillop {

class AppModel;
class MainView;

// Makes, shows and keeps the application's one main window. No window exists until the first show; closing
// the window only hides it, with its content as it was. The window's place and size are kept in the settings
// under "Quillop", so that a later run, or a later controller, puts it where it was left.
class MainWindowController final : public QObject {
public:
    static constexpr int startWidth = 1140;
    static constexpr int startHeight = 760;
    // The settings key of the window's frame.
    static constexpr const char* frameKey = "Quillop";

    explicit MainWindowController(AppModel& model, PageMaker pages = makePage, QObject* parent = nullptr);
    ~MainWindowController() override;

    // Makes the window on first use, then brings it to the front and gives it the keyboard.
    void show();

    // None before the first show.
    QMainWindow* window() const { return window_.get(); }
    MainView* view() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<QMainWindow> makeWindow();
    void saveFrame();

    AppModel& model_;
    PageMaker pages_;
    std::unique_ptr<QMainWindow> window_;
    // Moves and resizes come in bursts: the frame is written once a burst is over.
    QTimer saveLater_;
};

} // namespace quillop
