/*
 * Stacks the paper preview over the controls for printing it, and keeps the parts that depend on
 * the rows in step with them. The column stores no rows, only the function that fetches them; the
 * preview, the summary and the button's emptiness check all go through it, so one rowsChanged()
 * call after a change updates the three.
 */
#include "Quillop/MainWindow/PaperColumn.h"

#include "Quillop/MainWindow/MessageText.h"
#include "Quillop/MainWindow/PaperSummary.h"
#include "Quillop/MainWindow/PrintOnPicker.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace quillop {

PaperColumn::PaperColumn(AppModel& model, PaperPreview::Rows rows, PrintButton::Action print, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    preview_ = new PaperPreview(rows_, this);
    column->addWidget(preview_, 1);
    column->addWidget(WindowStyle::divider(Qt::Horizontal, this));

    auto* controls = new QVBoxLayout();
    controls->setContentsMargins(12, 12, 12, 12);
    controls->setSpacing(8);
    summary_ = new QLabel(this);
    summary_->setTextFormat(Qt::PlainText);
    summary_->setFont(WindowStyle::font(WindowStyle::Text::caption, font()));
    WindowStyle::setTextColor(*summary_, WindowStyle::secondary(palette()));
    controls->addWidget(summary_);
    message_ = new MessageText(model, this);
    controls->addWidget(message_);
    picker_ = new PrintOnPicker(model, this);
    controls->addWidget(picker_);
    button_ = new PrintButton(
        model, "Print", [this] { return rows_().empty(); }, {}, std::move(print), this);
    controls->addWidget(button_);
    column->addLayout(controls);

    setFixedWidth(columnWidth(*style()));
    // Comes last because it uses the preview, the summary and the button; it also gives the
    // summary its first text.
    rowsChanged();
}

void PaperColumn::rowsChanged() {
    preview_->rowsChanged();
    summary_->setText(QString::fromStdString(paperSummary(rows_().size())));
    button_->refresh();
}

int PaperColumn::columnWidth(const QStyle& style) {
    // Transient scroll bars lie over the content and need no room. With a lasting bar 14 pixels
    // wide, the column is 496 + 14 = 510.
    if (style.styleHint(QStyle::SH_ScrollBar_Transient)) return baseWidth;
    return baseWidth + style.pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace quillop
