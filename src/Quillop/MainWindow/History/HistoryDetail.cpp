/*
 * Builds the side panel for one history entry and keeps its widgets in step with three pieces of
 * state: the entry, the rows of its paper and the chosen printer. The constructor lays everything
 * out, then loads the rows and the first choice, and only then fills in the texts. Later news goes
 * through the refresh methods, which never read the rows again. The button callbacks read the
 * members when they run, so they act on the entry and choice of that moment. What happens on close
 * and on reveal is left to functions the owner passes in.
 */
#include "Quillop/MainWindow/History/HistoryDetail.h"

#include "Quillop/MainWindow/History/HistoryPrinters.h"
#include "Quillop/MainWindow/History/HistoryTexts.h"
#include "Quillop/MainWindow/MessageText.h"
#include "Quillop/MainWindow/PaperPreview.h"
#include "Quillop/MainWindow/PaperSummary.h"
#include "Quillop/MainWindow/PrintButton.h"
#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/MainWindow/WrappedText.h"
#include "Quillop/Model/AppModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quillop {

HistoryDetail::HistoryDetail(AppModel& model, HistoryEntry entry, std::function<void()> close, RevealFiles reveal,
                             QWidget* parent)
    : QWidget(parent), model_(model), entry_(std::move(entry)), closeAction_(std::move(close)),
      revealFiles_(std::move(reveal)) {
    // The widgets are made from top to bottom and all exist before `load` and `refresh` run at the
    // end: both use these pointers without checking them.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header: source, title, close; the provenance under it.
    auto* header = new QVBoxLayout();
    header->setContentsMargins(12, 12, 12, 12);
    header->setSpacing(4);
    auto* top = new QHBoxLayout();
    top->setSpacing(6);
    const int line = QFontMetrics(font()).height();
    source_ = new SymbolView(sourceSymbol(entry_.source), line, line - 2, this);
    source_->setColor(WindowStyle::secondary(palette()));
    top->addWidget(source_);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(WindowStyle::font(WindowStyle::Text::headline, font()));
    // With an ignored width the title takes the room the row leaves it, so a long one cannot force
    // the panel wider.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(title_, 1);
    close_ = HistoryPanelParts::closeButton("Close", this);
    connect(close_, &QPushButton::clicked, this, [this] { closeAction_(); });
    top->addWidget(close_);
    header->addLayout(top);
    provenance_ = new WrappedText(WrappedText::noLimit, this);
    provenance_->setFont(WindowStyle::font(WindowStyle::Text::caption, font()));
    header->addWidget(provenance_);
    column->addLayout(header);
    column->addWidget(WindowStyle::divider(Qt::Horizontal, this));

    // The preview is handed a way to get the rows, not the rows themselves. A span points into the
    // storage of `rows_`, so one taken earlier is stale once `rows_` is assigned; `load` tells the
    // preview right after doing that.
    preview_ = new PaperPreview([this] { return std::span<const Scanline>(rows_); }, this);
    column->addWidget(preview_, 1);
    column->addWidget(WindowStyle::divider(Qt::Horizontal, this));

    // The actions.
    auto* actions = new QVBoxLayout();
    actions->setContentsMargins(12, 12, 12, 12);
    actions->setSpacing(8);
    summary_ = new QLabel(this);
    summary_->setTextFormat(Qt::PlainText);
    summary_->setFont(WindowStyle::font(WindowStyle::Text::caption, font()));
    WindowStyle::setTextColor(*summary_, WindowStyle::secondary(palette()));
    actions->addWidget(summary_);
    message_ = new MessageText(model_, this);
    actions->addWidget(message_);
    pickerRow_ = new QWidget(this);
    auto* pickerLine = new QHBoxLayout(pickerRow_);
    pickerLine->setContentsMargins(0, 0, 0, 0);
    pickerLine->setSpacing(8);
    auto* pickerLabel = new QLabel(QStringLiteral("Print on"), pickerRow_);
    picker_ = new QComboBox(pickerRow_);
    // The box's width follows from the 12 characters set below, not from the longest printer name,
    // so a long name does not stretch the panel.
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker_->setMinimumContentsLength(12);
    pickerLabel->setBuddy(picker_);
    pickerLine->addWidget(pickerLabel);
    pickerLine->addWidget(picker_, 1);
    // `activated` comes only from the user's own choice, not from `setCurrentIndex`, so refilling
    // the picker never overwrites `printOn_`.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QUuid id = picker_->itemData(index).toUuid();
        // An item without a valid id gives a null QUuid, and the earlier choice then stands.
        if (!id.isNull()) printOn_ = id;
        printButton_->refresh();
    });
    actions->addWidget(pickerRow_);
    printButton_ = new PrintButton(
        model_, "Print Again", [this] { return rows_.empty(); },
        [this] { return reprintPrinter(model_.printers(), entry_, printOn_); },
        [this] {
            // Where to print is worked out again at the press.
            return model_.printAgain(entry_, reprintPrinter(model_.printers(), entry_, printOn_));
        },
        this);
    actions->addWidget(printButton_);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    reveal_ = new QPushButton(QStringLiteral("Show in Finder"), this);
    // The id is taken from `entry_` at the click, so the button follows a later `setEntry`.
    connect(reveal_, &QPushButton::clicked, this, [this] { revealFiles_({model_.history().pngURL(entry_.id)}); });
    buttons->addWidget(reveal_);
    pin_ = new QPushButton(QStringLiteral("Pin to Desktop"), this);
    pin_->setToolTip(QStringLiteral("Pins it to the desktop as a note, under every window."));
    connect(pin_, &QPushButton::clicked, this, [this] { model_.pinEntry(entry_); });
    buttons->addWidget(pin_);
    buttons->addStretch(1);
    delete_ = HistoryPanelParts::destructiveButton(QStringLiteral("Delete"), this);
    connect(delete_, &QPushButton::clicked, this, [this] { deleteEntry(); });
    buttons->addWidget(delete_);
    actions->addLayout(buttons);
    column->addLayout(actions);

    // Printers can come and go while the panel is open. Only the picker and the print button
    // depend on them, so the texts are left alone.
    connect(&model_, &AppModel::printersChanged, this, &HistoryDetail::refreshPicker);
    // Order matters: `refresh` shows the number of rows and selects the printer from `printOn_`,
    // and `load` sets both.
    load();
    refresh();
}

void HistoryDetail::load() {
    const auto went = wentTo(model_.printers(), entry_);
    // When no printer is found for where the print went, the choice stays empty and
    // `reprintPrinter` has to decide without one.
    printOn_ = went ? std::optional(went->id()) : std::nullopt;
    // Rows that cannot be had become an empty vector, so the rest of the panel works without a
    // special case: the summary counts 0 rows and the print button's first callback returns true.
    rows_ = model_.history().rows(entry_).value_or(std::vector<Scanline>());
    preview_->rowsChanged();
}

void HistoryDetail::setEntry(HistoryEntry entry) {
    entry_ = std::move(entry);
    refresh();
}

QString HistoryDetail::titleText() const {
    return QString::fromStdString(entry_.title);
}

void HistoryDetail::refresh() {
    // Colours are taken from the palette on each refresh, as they are plain values that do not
    // follow a palette change by themselves.
    source_->setColor(WindowStyle::secondary(palette()));
    title_->setText(titleText());
    provenance_->setText(QString::fromStdString(provenance(entry_)));
    const bool failed = entry_.outcome.kind() == HistoryEntry::Outcome::Kind::failed;
    provenance_->setColor(failed ? WindowStyle::red(palette()) : WindowStyle::secondary(palette()));
    summary_->setText(QString::fromStdString(paperSummary(rows_.size())));
    // Pinning needs the desktop pins.
    pin_->setEnabled(bool(model_.pinToDesktop));
    refreshPicker();
}

void HistoryDetail::refreshPicker() {
    const auto printers = model_.printers().printers();
    // With no printer or a single one there is nothing to choose, so the whole row goes, label
    // included.
    pickerRow_->setVisible(printers.size() >= 2);
    const auto went = wentTo(model_.printers(), entry_);
    // Clearing and refilling would otherwise send out index changes for states that last only
    // until the end of this method.
    const QSignalBlocker quiet(picker_);
    picker_->clear();
    for (const auto& printer : printers)
        picker_->addItem(QString::fromStdString(printerLabel(*printer, went.get())), printer->id());
    // The same call decides where the print button prints, so the picker shows the printer that a
    // press would use. The choice is matched by id, since an index means nothing after the list
    // was refilled.
    if (const auto chosen = reprintPrinter(model_.printers(), entry_, printOn_))
        picker_->setCurrentIndex(picker_->findData(chosen->id()));
    printButton_->refresh();
}

void HistoryDetail::deleteEntry() {
    // Closing may take this panel away: what the deletion needs is copied first.
    PrintHistory& history = model_.history();
    const QUuid id = entry_.id;
    // No member may be used after this call. `history` refers to the model's object and `id` is a
    // copy, so neither depends on the panel still being there.
    closeAction_();
    history.deleteEntry(id);
}

} // namespace quillop
