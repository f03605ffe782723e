#pragma once

#include "Quillop/MainWindow/History/HistoryLists.h"
#include "Quillop/MainWindow/History/HistoryMenu.h"
#include "Quillop/MainWindow/History/HistoryPanelParts.h"
#include "Quillop/Model/AppModel.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <optional>
#include <set>
#include <string>
#include <vector>

class QStackedLayout;

namespace quillop {

class HistoryDetail;
class HistoryGrid;
class HistoryPicked;
class PageBar;

// The History page: every print the history keeps, newest first, as a grid of tiles, narrowed to one printer
// when the user asks; the detail of one picked print or the panel of several beside it; and in the bar over it
// the printer filter, Open Folder and Clear…. The selection lives in the model, so it outlasts the page; the
// filter, the focus and the open confirmations are the page's own and start afresh each time it is shown.
class HistoryPage final : public QWidget {
    Q_OBJECT
public:
    HistoryPage(AppModel& model, PageBar& bar, QWidget* parent = nullptr);

    // The printer the grid is narrowed to; none shows every print.
    const std::optional<std::string>& printerShown() const { return printerShown_; }
    void setPrinterShown(std::optional<std::string> printer);

    // Worked out afresh from the model whenever they are needed.
    std::vector<HistoryPrinterChoice> printerChoices() const;
    std::vector<HistoryEntry> shownEntries() const;
    std::vector<HistoryEntry> pickedEntries() const;
    std::optional<HistoryEntry> onlyPicked() const;

    // The page's actions.
    void pickNone();
    // Deletes the entries, then drops from the selection what left the history.
    void deleteEntries(const std::set<QUuid>& ids);
    void clickTile(const HistoryEntry& entry, bool command, bool shift);
    // Delete: one picked print goes at once, several after the confirmation.
    void deleteCommand();
    void selectAll();
    void askToDelete();
    void askToClear();
    std::vector<HistoryMenuItem> menuFor(const HistoryEntry& entry);

    // How files are shown in the file manager and the folder opened; the desktop's own unless a test sets others.
    RevealFiles reveal;
    std::function<void(QUrl)> openFolder;

    HistoryGrid& grid() const { return *grid_; }
    QWidget& emptyState() const { return *empty_; }
    // None while no panel is shown or the other one is.
    HistoryDetail* detail() const;
    HistoryPicked* picked() const;
    QComboBox* printerPicker() const { return picker_; }
    QToolButton* openFolderButton() const { return openFolderButton_; }
    QToolButton* clearButton() const { return clearButton_; }
    // The open confirmations, none while down.
    QMessageBox* confirmsClear() const { return confirmsClear_; }
    QMessageBox* confirmsDelete() const { return confirmsDelete_; }

private:
    void historyChanged();
    void refresh();
    void refreshToolbar();
    void refreshPanel();
    void setPanel(QWidget* panel);
    void showTileMenu(const HistoryEntry& entry, QPoint at);
    QMessageBox* confirmation(const QString& title, const QString& message, const QString& action);
    void pick(AppModel::HistoryPicking picking);
    // The panels reveal through the page's `reveal` of the moment.
    RevealFiles panelReveal();

    AppModel& model_;
    QPointer<PageBar> bar_;
    std::optional<std::string> printerShown_;
    // The history's identifiers as last seen: the selection is pruned when they change.
    std::vector<QUuid> ids_;

    QStackedLayout* stack_;
    QWidget* empty_;
    QWidget* split_;
    HistoryGrid* grid_;
    QWidget* panelDivider_;
    QWidget* panelHolder_;
    QPointer<QWidget> panel_;
    QPointer<QComboBox> picker_;
    QPointer<QToolButton> openFolderButton_;
    QPointer<QToolButton> clearButton_;
    QPointer<QMessageBox> confirmsClear_;
    QPointer<QMessageBox> confirmsDelete_;
};

} // namespace quillop
