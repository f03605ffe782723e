/*
 * Ties a slider and its number to a bound value, where -1 to 1 spans the slider's range. A move or
 * a double-click writes the binding, calls refresh to show what it then holds, and emits edited;
 * refresh alone writes nothing back.
 */
#include "Quillop/MainWindow/Compose/AdjustmentSlider.h"

#include "Quillop/MainWindow/Compose/ComposeTexts.h"
#include "Quillop/MainWindow/Compose/ValueText.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace quillop {

AdjustmentSlider::AdjustmentSlider(const QString& title, Binding<double> value, QWidget* parent)
    : QWidget(parent), title_(title), value_(std::move(value)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(-steps, steps);
    // Keys move it a per cent at a time, a page ten.
    slider_->setSingleStep(steps / 100);
    slider_->setPageStep(steps / 10);
    // Every position reached while dragging is written, not only where the drag ends.
    slider_->setTracking(true);
    slider_->setAccessibleName(title_);
    row->addWidget(slider_, 1, Qt::AlignVCenter);

    text_ = new ValueText(34, QStringLiteral("-100"), this);
    text_->setToolTip(QStringLiteral("Double-click to reset"));
    row->addWidget(text_, 0, Qt::AlignVCenter);

    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        value_(double(position) / steps);
        refresh();
        emit edited();
    });
    connect(text_, &ValueText::doubleClicked, this, [this] {
        // Written here, since refresh moves the slider with its signals blocked.
        value_(0.0);
        refresh();
        emit edited();
    });
    refresh();
}

void AdjustmentSlider::refresh() {
    const double value = value_();
    // Without this, setValue would emit valueChanged, which writes the rounded position back and
    // reports an edit.
    const QSignalBlocker quiet(slider_);
    // Rounded, as a plain cut to int would lose a step when the product falls just below a whole
    // number.
    slider_->setValue(int(std::lround(value * steps)));
    text_->setText(adjustmentText(value));
}

} // namespace quillop
