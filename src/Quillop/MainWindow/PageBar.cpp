#include "Quillop/MainWindow/PageBar.h"

#include "Quillop/MainWindow/WindowStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillop {

PageBar::PageBar(QWidget* parent) : QWidget(parent), title_(new QLabel(this)) {
    // The room at the ends and between the three parts lies inside the parts themselves: the grid's own margins
    // and spacing would shift the middle, the spacing also whenever no action is there.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 8, 0, 8);
    grid->setHorizontalSpacing(0);
    title_->setContentsMargins(16, 0, 12, 0);
    title_->setTextFormat(Qt::PlainText);
    QFont font = WindowStyle::font(WindowStyle::Text::title3, this->font());
    font.setWeight(QFont::Bold);
    title_->setFont(font);
    subtitle_ = new QLabel(this);
    subtitle_->setContentsMargins(16, 0, 12, 0);
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setFont(WindowStyle::font(WindowStyle::Text::caption, this->font()));
    WindowStyle::setTextColor(*subtitle_, WindowStyle::secondary(palette()));
    subtitle_->hide();
    auto* titles = new QVBoxLayout();
    titles->setSpacing(0);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    grid->addLayout(titles, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    principal_ = new QHBoxLayout();
    principal_->setSpacing(8);
    // Across the whole bar, so that it stands in the middle however wide the title and the actions are.
    grid->addLayout(principal_, 0, 0, 1, 3, Qt::AlignCenter);
    actions_ = new QHBoxLayout();
    actions_->setContentsMargins(12, 0, 12, 0);
    actions_->setSpacing(8);
    grid->addLayout(actions_, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    // The title and the actions keep to their ends.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    setMinimumHeight(48);
}

QString PageBar::title() const {
    return title_->text();
}

void PageBar::setTitle(const QString& title) {
    title_->setText(title);
}

QString PageBar::subtitle() const {
    return subtitle_->text();
}

void PageBar::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

void PageBar::addPrincipal(QWidget* control) {
    principal_->addWidget(control);
}

void PageBar::addAction(QWidget* action) {
    actions_->addWidget(action);
}

void PageBar::clear() {
    title_->clear();
    setSubtitle(QString());
    WindowStyle::clearLayout(*principal_);
    WindowStyle::clearLayout(*actions_);
}

} // namespace quillop
