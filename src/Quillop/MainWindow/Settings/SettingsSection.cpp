/*
 * Lays out a settings section as a column of three parts: the header row, the box with its form,
 * and the note. The header and note start hidden and are shown or hidden by the text they are
 * given, while the box stays. Callers add their own rows and buttons through the layouts the
 * section hands out.
 */
#include "Quillop/MainWindow/Settings/SettingsSection.h"

#include "Quillop/MainWindow/Settings/Note.h"
#include "Quillop/MainWindow/WindowStyle.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillop {

SettingsSection::SettingsSection(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    headerArea_ = new QWidget(this);
    headerRow_ = new QHBoxLayout(headerArea_);
    // In line with the rows inside the box.
    headerRow_->setContentsMargins(4, 0, 4, 0);
    header_ = new QLabel(headerArea_);
    header_->setTextFormat(Qt::PlainText);
    header_->setFont(WindowStyle::font(WindowStyle::Text::headline, font()));
    header_->setWordWrap(true);
    // The label takes the spare width, so widgets added to the row later sit at its right end.
    headerRow_->addWidget(header_, 1);
    column->addWidget(headerArea_);
    headerArea_->hide();

    box_ = new QGroupBox(this);
    form_ = new QFormLayout(box_);
    form_->setContentsMargins(12, 10, 12, 10);
    form_->setHorizontalSpacing(12);
    form_->setVerticalSpacing(8);
    // Fields fill the width left beside the labels, unless their size policy is fixed.
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form_->setRowWrapPolicy(QFormLayout::DontWrapRows);
    column->addWidget(box_);

    note_ = new Note({}, this);
    note_->setContentsMargins(4, 0, 4, 0);
    note_->hide();
    column->addWidget(note_);
}

void SettingsSection::setHeader(const QString& text) {
    header_->setText(text);
    // The whole row is hidden, not just the label, so buttons added to it show only while there is
    // a header text.
    headerArea_->setVisible(!text.isEmpty());
}

QString SettingsSection::header() const {
    return header_->text();
}

void SettingsSection::setNote(const QString& text) {
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
}

QString SettingsSection::note() const {
    return note_->text();
}

} // namespace quillop
