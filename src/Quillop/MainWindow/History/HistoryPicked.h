#pragma once

#include "PrintHistory/HistoryEntry.h"
#include "Quillop/MainWindow/History/HistoryPanelParts.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace quillop {

class AppModel;

// The side panel while two or more prints are picked: how many, the paper and disk space they take, how to
// change the selection, and the two actions on all of them: reveal them together, and delete them (after the
// page has asked). It keeps no state: the page gives it the picked entries at every change.
class HistoryPicked final : public QWidget {
public:
    HistoryPicked(AppModel& model, std::vector<HistoryEntry> entries, std::function<void()> deleteAction,
                  std::function<void()> close, RevealFiles reveal, QWidget* parent = nullptr);

    void setEntries(std::vector<HistoryEntry> entries);

    QLabel& countText() const { return *count_; }
    QLabel& summaryText() const { return *summary_; }
    QPushButton& closeButton() const { return *close_; }
    QPushButton& revealButton() const { return *reveal_; }
    QPushButton& deleteButton() const { return *delete_; }

private:
    AppModel& model_;
    std::vector<HistoryEntry> entries_;
    QLabel* count_;
    QLabel* summary_;
    QPushButton* close_;
    QPushButton* reveal_;
    QPushButton* delete_;
};

} // namespace quillop
