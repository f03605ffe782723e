/*
 * Keeps a row of checkable tool buttons in an exclusive button group whose ids equal the positions
 * in the row. That match lets the group's click signal be passed on directly as chosen, and its
 * checked id be returned as an index.
 */
#include "Quillop/MainWindow/Segments.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace quillop {

Segments::Segments(QWidget* parent) : QFrame(parent) {
    // One control: flat segments in one frame.
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(2, 2, 2, 2);
    row_->setSpacing(2);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    // idClicked follows clicks, not setChecked, so the owner can set a segment from its model
    // without hearing an echo.
    connect(group_, &QButtonGroup::idClicked, this, &Segments::chosen);
}

QAbstractButton* Segments::add(const QString& text, const QIcon& icon) {
    auto* segment = new QToolButton(this);
    segment->setText(text);
    segment->setIcon(icon);
    segment->setToolButtonStyle(text.isEmpty()  ? Qt::ToolButtonIconOnly
                                : icon.isNull() ? Qt::ToolButtonTextOnly
                                                : Qt::ToolButtonTextBesideIcon);
    segment->setCheckable(true);
    segment->setAutoRaise(true);
    // Never squeezed or stretched, with room around the label.
    segment->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Measured after the text, icon and style are set, since the size hint depends on them.
    segment->setFixedWidth(segment->sizeHint().width() + 16);
    // count() is read before the push below, so the first segment gets id 0, the second 1.
    group_->addButton(segment, count());
    row_->addWidget(segment);
    segments_.push_back(segment);
    return segment;
}

void Segments::setChecked(int index) {
    // An index outside the row throws std::out_of_range.
    segment(index)->setChecked(true);
}

int Segments::checked() const {
    return group_->checkedId();
}

} // namespace quillop
