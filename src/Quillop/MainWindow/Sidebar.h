#pragma once

#include <QWidget>

class QListWidget;

namespace quillop {

class AppModel;
class HubWaitingView;
class PrintersStatusView;

// The main window's sidebar: the pages in two sections, the one shown selected, and pinned under them the
// hub's waiting prints and the printers' status. Picking a page sets the model's tab; a click on empty space
// leaves the page as it is.
class Sidebar final : public QWidget {
public:
    static constexpr int leastWidth = 190;
    static constexpr int idealWidth = 210;
    static constexpr int mostWidth = 280;

    explicit Sidebar(AppModel& model, QWidget* parent = nullptr);

    QListWidget& list() const { return *list_; }
    PrintersStatusView& printersStatus() const { return *printers_; }
    HubWaitingView& hubWaiting() const { return *hub_; }

private:
    void selectTab();
    void picked();

    AppModel& model_;
    QListWidget* list_;
    QWidget* status_;
    HubWaitingView* hub_;
    PrintersStatusView* printers_;
};

} // namespace quillop
