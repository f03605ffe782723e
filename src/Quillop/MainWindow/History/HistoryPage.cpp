/*
 * Ties the grid, the side panel and the bar to the model. User actions change the selection or the
 * history in the model, whose signals lead back to refresh, and refresh redraws everything from
 * the model's present state; the printer filter is the page's own and calls refresh itself.
 * Deletions of several prints and Clear first pass through a window-modal question that answers
 * later by signal. The panel is kept while it still fits the selection and is replaced otherwise.
 */
#include "Quillop/MainWindow/History/HistoryPage.h"

#include "Quillop/MainWindow/History/HistoryDetail.h"
#include "Quillop/MainWindow/History/HistoryGrid.h"
#include "Quillop/MainWindow/History/HistoryPicked.h"
#include "Quillop/MainWindow/History/HistoryTexts.h"
#include "Quillop/MainWindow/PageBar.h"
#include "Quillop/MainWindow/PaperColumn.h"
#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/Shell/FileReveal.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillop {

namespace {

constexpr const char* emptyTitle = "No Prints Yet";
constexpr const char* emptyDescription =
    "Every print shows up here, from this window, the HTTP API, AirPrint or the hub, with Simulate on or off.";

// The equal stretches at the top and bottom of the column keep the symbol, title and text in the
// middle at any page height.
QWidget* makeEmptyState(QWidget* parent) {
    auto* empty = new QWidget(parent);
    auto* column = new QVBoxLayout(empty);
    column->setSpacing(8);
    column->addStretch(1);
    auto* symbol = new SymbolView("clock", 56, 44, empty);
    symbol->setColor(WindowStyle::tertiary(empty->palette()));
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* title = new QLabel(QString::fromUtf8(emptyTitle), empty);
    QFont font = WindowStyle::font(WindowStyle::Text::title3, empty->font());
    font.setWeight(QFont::Bold);
    title->setFont(font);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* description = new QLabel(QString::fromUtf8(emptyDescription), empty);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter);
    // Centred in the page, a layout gives a label its plain size hint: the width and the height of its wrapped
    // lines are set here.
    description->setFixedSize(380, description->heightForWidth(380));
    WindowStyle::setTextColor(*description, WindowStyle::secondary(empty->palette()));
    column->addWidget(description, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return empty;
}

QToolButton* barButton(const QString& title, std::string_view symbol, const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setIcon(Symbols::icon(symbol, button->palette().color(QPalette::ButtonText)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

HistoryPage::HistoryPage(AppModel& model, PageBar& bar, QWidget* parent) : QWidget(parent), model_(model), bar_(&bar) {
    // The folder is looked up at each call, and both callbacks can be replaced afterwards, since
    // their users go through the members rather than keep a copy.
    reveal = [this](std::vector<QUrl> files) { revealFiles(files, QUrl::fromLocalFile(model_.history().folder())); };
    openFolder = [](QUrl folder) { quillop::openFolder(folder); };

    bar.setTitle(QStringLiteral("History"));
    // The bar is the parent of these controls, not the page, so they can go before the page does.
    // That is why they are held by QPointer and tested before use in refreshToolbar.
    picker_ = new QComboBox(&bar);
    picker_->setToolTip(QStringLiteral("Show the prints that went to one printer"));
    picker_->setAccessibleName(QStringLiteral("Printer"));
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated comes from the user's choice, not from setting the index in code, so refilling the
    // picker can't change the filter. The All Printers item carries no data, and its invalid value
    // becomes no filter.
    connect(picker_.data(), &QComboBox::activated, this, [this](int index) {
        const QVariant value = picker_->itemData(index);
        setPrinterShown(value.isValid() ? std::optional(value.toString().toStdString()) : std::nullopt);
    });
    bar.addAction(picker_);
    openFolderButton_ = barButton(QStringLiteral("Open Folder"), "folder",
                                  QStringLiteral("Open History's folder in Finder: each print is a PNG"), &bar);
    connect(openFolderButton_.data(), &QToolButton::clicked, this,
            [this] { openFolder(QUrl::fromLocalFile(model_.history().folder())); });
    bar.addAction(openFolderButton_);
    clearButton_ =
        barButton(QStringLiteral("Clear…"), "trash", QStringLiteral("Delete every print from History"), &bar);
    connect(clearButton_.data(), &QToolButton::clicked, this, &HistoryPage::askToClear);
    bar.addAction(clearButton_);

    stack_ = new QStackedLayout(this);
    empty_ = makeEmptyState(this);
    stack_->addWidget(empty_);
    split_ = new QWidget(this);
    auto* row = new QHBoxLayout(split_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    grid_ = new HistoryGrid(model_.history(), split_);
    // The grid alone has a stretch factor, so it takes the width the fixed panel leaves, and the
    // whole row when the panel is hidden.
    row->addWidget(grid_, 1);
    panelDivider_ = WindowStyle::divider(Qt::Vertical, split_);
    row->addWidget(panelDivider_);
    panelHolder_ = new QWidget(split_);
    auto* holder = new QVBoxLayout(panelHolder_);
    holder->setContentsMargins(0, 0, 0, 0);
    // As wide as the compose pages' paper column, so that the paper sits the same everywhere.
    panelHolder_->setFixedWidth(PaperColumn::columnWidth(*style()));
    row->addWidget(panelHolder_);
    stack_->addWidget(split_);

    // Capturing the page directly is enough here: the grid is a descendant of the page and goes
    // with it.
    grid_->onClick = [this](const HistoryEntry& entry, bool command, bool shift) { clickTile(entry, command, shift); };
    grid_->onEmptyClick = [this] { pickNone(); };
    grid_->onMenu = [this](const HistoryEntry& entry, QPoint at) { showTileMenu(entry, at); };
    grid_->onDelete = [this] { deleteCommand(); };
    grid_->onSelectAll = [this] { selectAll(); };

    // A changed history has to go through historyChanged, which prunes the selection before
    // drawing; the other two signals need a redraw alone.
    connect(&model_.history(), &PrintHistory::entriesChanged, this, &HistoryPage::historyChanged);
    connect(&model_, &AppModel::historyPickingChanged, this, &HistoryPage::refresh);
    connect(&model_, &AppModel::printersChanged, this, &HistoryPage::refresh);
    // Not a change: the selection is pruned only when the history changes while the page is shown.
    ids_ = entryIds(model_.history().entries());
    // Comes last because refresh uses the stack, grid, divider and panel holder made above.
    refresh();
}

void HistoryPage::setPrinterShown(std::optional<std::string> printer) {
    // Choosing the current printer again does no work. The selection is left alone when the filter
    // changes, so picked prints may be out of sight.
    if (printer == printerShown_) return;
    printerShown_ = std::move(printer);
    refresh();
}

std::vector<HistoryPrinterChoice> HistoryPage::printerChoices() const {
    return quillop::printerChoices(model_.history().entries(), model_.printers());
}

std::vector<HistoryEntry> HistoryPage::shownEntries() const {
    return quillop::shownEntries(model_.history().entries(), printerShown_);
}

std::vector<HistoryEntry> HistoryPage::pickedEntries() const {
    return quillop::pickedEntries(model_.history().entries(), model_.historyPicking());
}

std::optional<HistoryEntry> HistoryPage::onlyPicked() const {
    return quillop::onlyPicked(model_.history().entries(), model_.historyPicking());
}

void HistoryPage::pick(AppModel::HistoryPicking picking) {
    model_.setHistoryPicking(std::move(picking));
}

void HistoryPage::pickNone() {
    pick(AppModel::HistoryPicking());
}

// The identifiers must be read after the deletion for the pruning to have an effect. With A, B and
// C in the history and A and B picked, deleting A leaves B picked.
void HistoryPage::deleteEntries(const std::set<QUuid>& ids) {
    model_.history().deleteEntries(ids);
    AppModel::HistoryPicking picking = model_.historyPicking();
    picking.prune(entryIds(model_.history().entries()));
    pick(std::move(picking));
}

void HistoryPage::clickTile(const HistoryEntry& entry, bool command, bool shift) {
    AppModel::HistoryPicking picking = model_.historyPicking();
    // The identifiers passed are those of the narrowed grid, in its order, so the click is
    // resolved against the tiles the user sees and not against the whole history.
    picking.click(entry.id, entryIds(shownEntries()), command, shift);
    pick(std::move(picking));
}

// With nothing picked the key does nothing. A lone picked print is passed on as a set of its own,
// because deleteEntries replaces the selection that the reference here points into.
void HistoryPage::deleteCommand() {
    const auto& picked = model_.historyPicking().picked;
    if (picked.size() >= 2)
        askToDelete();
    else if (picked.size() == 1)
        deleteEntries({picked.begin(), picked.end()});
}

void HistoryPage::selectAll() {
    AppModel::HistoryPicking picking = model_.historyPicking();
    // Hands over the shown prints alone: with 5 of 20 prints left by the filter, those 5 are
    // offered for picking.
    picking.pickAll(entryIds(shownEntries()));
    pick(std::move(picking));
}

// Builds the question without opening it. The caller connects to finished first and then opens it,
// and the box stays alive until that handler disposes of it.
QMessageBox* HistoryPage::confirmation(const QString& title, const QString& message, const QString& action) {
    auto* box = new QMessageBox(this);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(title);
    if (!message.isEmpty()) box->setInformativeText(message);
    QPushButton* confirm = box->addButton(action, QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    // Return and Escape both keep the prints: only the button deletes.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The destructive button travels with the box as a property, so the finished handler can tell
    // it from Cancel by comparing it with the clicked button.
    box->setProperty("confirm", QVariant::fromValue(static_cast<QObject*>(confirm)));
    return box;
}

void HistoryPage::askToDelete() {
    // One question at a time. The QPointer becomes null once the box is destroyed, so no handler
    // has to reset it.
    if (confirmsDelete_) return;
    // Counts the picked prints still in the history, whether the filter shows them or not.
    const QString count = QString::number(qlonglong(pickedEntries().size()));
    QMessageBox* box = confirmation("Delete " + count + " prints from History?",
                                    QStringLiteral("Their pictures go too."), "Delete " + count + " Prints");
    connect(box, &QMessageBox::finished, this, [this, box] {
        if (box->clickedButton() == box->property("confirm").value<QObject*>()) {
            // The prints picked at this moment, whatever was picked when the question came up.
            const auto& picked = model_.historyPicking().picked;
            deleteEntries({picked.begin(), picked.end()});
        }
        // Deferred because this handler runs inside a signal of the box itself.
        box->deleteLater();
    });
    confirmsDelete_ = box;
    // open returns at once, so nothing has been deleted when this method ends; the handler above
    // does that after the answer.
    box->open();
}

void HistoryPage::askToClear() {
    if (confirmsClear_) return;
    // The whole history is counted and cleared, whatever the filter: with 5 of 20 prints shown,
    // the question speaks of 20.
    const QString count = QString::number(qlonglong(model_.history().entries().size()));
    QMessageBox* box =
        confirmation("Delete all " + count + " prints from History?", QString(), QStringLiteral("Delete All"));
    connect(box, &QMessageBox::finished, this, [this, box] {
        if (box->clickedButton() == box->property("confirm").value<QObject*>()) {
            // The selection is emptied first, so that it names no print that is about to go.
            pickNone();
            model_.history().clear();
        }
        box->deleteLater();
    });
    confirmsClear_ = box;
    box->open();
}

std::vector<HistoryMenuItem> HistoryPage::menuFor(const HistoryEntry& entry) {
    // The menu's closures may outlive the page (a menu still open when the page goes): they hold it weakly.
    QPointer<HistoryPage> self(this);
    HistoryMenuActions actions;
    // The reveal callback is read from the page when the item is chosen, so a replacement set
    // while the menu is open is the one used.
    actions.reveal = [self](std::vector<QUrl> files) {
        if (self) self->reveal(std::move(files));
    };
    actions.confirmDelete = [self] {
        if (self) self->askToDelete();
    };
    actions.deleteEntries = [self](std::set<QUuid> ids) {
        if (self) self->deleteEntries(ids);
    };
    // The entry is the copy taken when the menu was built, and a null printer stands for the one
    // where the print went.
    actions.printAgain = [self](HistoryEntry entry, std::shared_ptr<AppPrinter> printer) {
        // A task of its own: the outcome shows in the status line.
        if (self) self->model_.printAgain(std::move(entry), std::move(printer));
    };
    actions.pin = [self](HistoryEntry entry) {
        if (self) self->model_.pinEntry(entry);
    };
    return tileMenu(model_, entry, actions);
}

void HistoryPage::showTileMenu(const HistoryEntry& entry, QPoint at) {
    auto* menu = new QMenu(this);
    // popup returns while the menu is still open, so the menu has to dispose of itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillMenu(*menu, menuFor(entry));
    menu->popup(at);
}

RevealFiles HistoryPage::panelReveal() {
    // Unlike the menu's closures this one holds the page directly: the panels given it become
    // children of the page in setPanel.
    return [this](std::vector<QUrl> files) { reveal(std::move(files)); };
}

HistoryDetail* HistoryPage::detail() const {
    // The cast gives null both for no panel and for a panel of the other kind, so callers need a
    // single test.
    return dynamic_cast<HistoryDetail*>(panel_.data());
}

HistoryPicked* HistoryPage::picked() const {
    return dynamic_cast<HistoryPicked*>(panel_.data());
}

void HistoryPage::historyChanged() {
    const std::vector<QUuid> ids = entryIds(model_.history().entries());
    // Comparing the identifiers separates prints that came, went or moved from changes inside an
    // entry. Going from B, A to C, B, A prunes too, but drops nothing; an entry changed in place
    // skips this and is just redrawn.
    if (ids != ids_) {
        ids_ = ids;
        // Prints that left the history leave the selection; a new print changes nothing picked.
        AppModel::HistoryPicking picking = model_.historyPicking();
        picking.prune(ids);
        pick(std::move(picking));
    }
    // Needed whatever happened above: the entries may differ even when the identifiers and the
    // selection do not.
    refresh();
}

void HistoryPage::refresh() {
    refreshToolbar();
    // The whole history decides, not the filtered list: a filter that matches nothing shows an
    // empty grid, not the page for a history without prints.
    const bool empty = model_.history().entries().empty();
    stack_->setCurrentWidget(empty ? empty_ : split_);
    grid_->setEntries(shownEntries());
    grid_->setPicked(model_.historyPicking().picked);
    refreshPanel();
}

void HistoryPage::refreshToolbar() {
    // The page may still hear the model after the bar is gone.
    if (!bar_) return;
    const PrintHistory& history = model_.history();
    bar_->setSubtitle(QString::fromStdString(historySubtitle(history.entries().size(), history.totalBytes())));
    if (clearButton_) clearButton_->setEnabled(!history.entries().empty());
    if (!picker_) return;
    const auto choices = printerChoices();
    // No choices means fewer than two printers were met, so there is nothing to narrow and the
    // picker is hidden.
    picker_->setVisible(!choices.empty());
    // Clearing and refilling moves the current index several times; the blocker keeps those
    // passing values from listeners until the method ends.
    const QSignalBlocker quiet(picker_);
    picker_->clear();
    picker_->addItem(QStringLiteral("All Printers"));
    for (const HistoryPrinterChoice& choice : choices)
        picker_->addItem(QString::fromStdString(choice.name), QString::fromStdString(choice.id));
    // Index 0 is All Printers, so the first printer is at 1. The search goes by the stored
    // identifier, since two printers may share a name.
    picker_->setCurrentIndex(printerShown_ ? picker_->findData(QString::fromStdString(*printerShown_)) : 0);
}

// Chooses the panel by the selection: the detail for one print, the summary for two or more, none
// otherwise. A single picked print that is no longer in the history also ends with no panel.
void HistoryPage::refreshPanel() {
    if (const auto entry = onlyPicked()) {
        // The same print keeps its panel, with the printer chosen there.
        if (HistoryDetail* shown = detail(); shown && shown->entry().id == entry->id) {
            shown->setEntry(*entry);
            return;
        }
        setPanel(new HistoryDetail(
            model_, *entry, [this] { pickNone(); }, panelReveal()));
        return;
    }
    if (model_.historyPicking().picked.size() >= 2) {
        // A panel of the right kind is given the new entries instead of being rebuilt, so going
        // from two picked prints to three keeps the same widget.
        if (HistoryPicked* shown = picked()) {
            shown->setEntries(pickedEntries());
            return;
        }
        setPanel(new HistoryPicked(
            model_, pickedEntries(), [this] { askToDelete(); }, [this] { pickNone(); }, panelReveal()));
        return;
    }
    setPanel(nullptr);
}

void HistoryPage::setPanel(QWidget* panel) {
    if (panel_) {
        // Later: the old panel may be the one whose button brought this change.
        panel_->hide();
        panel_->deleteLater();
    }
    panel_ = panel;
    panelDivider_->setVisible(panel != nullptr);
    panelHolder_->setVisible(panel != nullptr);
    // The panels are made without a parent; adding one to the layout makes the holder its owner.
    if (panel) panelHolder_->layout()->addWidget(panel);
}

} // namespace quillop
