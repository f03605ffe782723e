/*
 * Builds the panel for several picked prints: a header with the count, a summary in the middle and
 * two buttons below. The constructor makes the widgets once; setEntries then swaps the entries and
 * rewrites the three texts that depend on them. A click on reveal reads the entries held at that
 * moment, while close and delete go straight to the functions the caller passed in.
 */
#include "Quillop/MainWindow/History/HistoryPicked.h"

#include "Quillop/MainWindow/History/HistoryTexts.h"
#include "Quillop/MainWindow/Symbols.h"
#include "Quillop/MainWindow/WindowStyle.h"
#include "Quillop/Model/AppModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillop {

namespace {
constexpr const char* hint =
    "Command-click to add or take away a print, Shift-click to pick a run of them, Command-A for all.";

// The font starts from the parent's, so `parent` must not be null. Plain text keeps Qt from
// reading markup in what is shown.
QLabel* centredLabel(QWidget* parent, WindowStyle::Text style, const QColor& color) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(WindowStyle::font(style, parent->font()));
    WindowStyle::setTextColor(*label, color);
    return label;
}
} // namespace

HistoryPicked::HistoryPicked(AppModel& model, std::vector<HistoryEntry> entries, std::function<void()> deleteAction,
                             std::function<void()> close, RevealFiles reveal, QWidget* parent)
    : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(12, 12, 12, 12);
    header->setSpacing(6);
    count_ = new QLabel(this);
    count_->setTextFormat(Qt::PlainText);
    count_->setFont(WindowStyle::font(WindowStyle::Text::headline, font()));
    header->addWidget(count_, 1);
    close_ = HistoryPanelParts::closeButton("Pick none", this);
    // `close` is the constructor's parameter here, which hides QWidget::close. Like `deleteAction`
    // and `reveal` it is copied into its connection and must hold a function, as calling an empty
    // one throws.
    connect(close_, &QPushButton::clicked, this, [close] { close(); });
    header->addWidget(close_);
    column->addLayout(header);
    column->addWidget(WindowStyle::divider(Qt::Horizontal, this));

    auto* middle = new QVBoxLayout();
    middle->setContentsMargins(20, 20, 20, 20);
    middle->setSpacing(6);
    // This stretch and the equal one after the hint share the spare height, which centres the
    // contents.
    middle->addStretch(1);
    auto* symbol = new SymbolView("square.stack", 48, 40, this);
    symbol->setColor(WindowStyle::tertiary(palette()));
    middle->addWidget(symbol, 0, Qt::AlignHCenter);
    summary_ = centredLabel(this, WindowStyle::Text::callout, WindowStyle::secondary(palette()));
    middle->addWidget(summary_);
    middle->addSpacing(4);
    QLabel* hinted = centredLabel(this, WindowStyle::Text::caption, WindowStyle::tertiary(palette()));
    hinted->setText(QString::fromUtf8(hint));
    middle->addWidget(hinted);
    middle->addStretch(1);
    column->addLayout(middle, 1);
    column->addWidget(WindowStyle::divider(Qt::Horizontal, this));

    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(12, 12, 12, 12);
    reveal_ = new QPushButton(QStringLiteral("Show in Finder"), this);
    connect(reveal_, &QPushButton::clicked, this, [this, reveal] {
        std::vector<QUrl> files;
        for (const HistoryEntry& entry : entries_) files.push_back(model_.history().pngURL(entry.id));
        reveal(files);
    });
    footer->addWidget(reveal_);
    footer->addStretch(1);
    // The title stays empty until setEntries writes it with the count.
    delete_ = HistoryPanelParts::destructiveButton(QString(), this);
    connect(delete_, &QPushButton::clicked, this, [deleteAction] { deleteAction(); });
    footer->addWidget(delete_);
    column->addLayout(footer);

    // Comes last because it writes to count_, summary_ and delete_, which must exist by then.
    setEntries(std::move(entries));
}

// The wording is plural throughout, so this expects two or more entries: three give "3 Prints" and
// "Delete 3 Prints…".
void HistoryPicked::setEntries(std::vector<HistoryEntry> entries) {
    entries_ = std::move(entries);
    const QString count = QString::number(qlonglong(entries_.size()));
    count_->setText(count + " Prints");
    summary_->setText(QString::fromStdString(pickedSummary(entries_)));
    delete_->setText("Delete " + count + " Prints…");
}

} // namespace quillop
