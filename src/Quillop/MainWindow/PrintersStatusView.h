#pragma once

#include "Quillop/MainWindow/PrintersStatus.h"

#include <QWidget>

namespace quillop {

class AppModel;

// One status line: its symbol in a 24-pixel column, the summary over two lines at most, and the details in
// smaller type under it, red for a problem.
class PrinterLineView final : public QWidget {
    Q_OBJECT
public:
    explicit PrinterLineView(const PrinterLine& line, QWidget* parent = nullptr);
    const PrinterLine& line() const { return line_; }

private:
    PrinterLine line_;
};

// What the printers are doing, at the bottom of the sidebar: one line per printer, the manager's own line and
// the simulation note. Made anew from the model whenever the printers or the simulation switch change; takes
// no space when there is nothing to say.
class PrintersStatusView final : public QWidget {
public:
    explicit PrintersStatusView(AppModel& model, QWidget* parent = nullptr);

    void refresh();
    const PrintersStatus& shown() const { return shown_; }
    // How many times the view was made anew.
    int refreshes() const { return refreshes_; }

private:
    AppModel& model_;
    PrintersStatus shown_;
    int refreshes_ = 0;
};

// Prints from the hub waiting for this user's approval, with the way to the hub's inbox; takes no space when
// none wait.
class HubWaitingView final : public QWidget {
public:
    explicit HubWaitingView(AppModel& model, QWidget* parent = nullptr);

    void refresh();

private:
    AppModel& model_;
};

} // namespace quillop
