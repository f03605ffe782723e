/*
 * Fills a form with the controls for a tone that lives with the caller and is read and written
 * through bindings. A choice of method or a reset writes through its binding and then calls
 * refresh(), which reads the values back into the controls. A slider's edit updates just the Reset
 * button.
 */
#include "Quillop/MainWindow/Compose/ToneControls.h"

#include "Quillop/MainWindow/Compose/AdjustmentSlider.h"
#include "Quillop/MainWindow/Compose/AsciiControls.h"
#include "Quillop/MainWindow/LinkButton.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <algorithm>

namespace quillop {

ToneControls::ToneControls(Bindings bindings, QFormLayout& form, QWidget* owner)
    : QObject(owner), bindings_(std::move(bindings)) {
    method_ = new QComboBox(owner);
    for (const HalftoneMethod method : allHalftoneMethods) {
        const std::string_view label = title(method);
        method_->addItem(QString::fromUtf8(label.data(), qsizetype(label.size())));
    }
    form.addRow(QStringLiteral("Method"), method_);
    // activated is sent for a user's choice, not for setCurrentIndex(). The refresh that follows
    // shows or hides the ASCII options for the new method.
    connect(method_, &QComboBox::activated, this, [this](int index) {
        bindings_.method(allHalftoneMethods[std::size_t(index)]);
        refresh();
    });

    // rowCount() is read after the Method row is added, so it is the index just past that row.
    ascii_ = new AsciiControls(bindings_.ascii, form, form.rowCount(), owner);

    brightness_ = new AdjustmentSlider(QStringLiteral("Brightness"), bindings_.brightness, owner);
    form.addRow(brightness_->title(), brightness_);
    contrast_ = new AdjustmentSlider(QStringLiteral("Contrast"), bindings_.contrast, owner);
    form.addRow(contrast_->title(), contrast_);
    // The sliders' own writes leave Reset as it was until the caller redraws: follow them at once.
    for (AdjustmentSlider* slider : {brightness_, contrast_})
        connect(slider, &AdjustmentSlider::edited, this, [this] { reset_->setEnabled(bindings_.canReset()); });

    auto* resetRow = new QWidget(owner);
    auto* row = new QHBoxLayout(resetRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    reset_ = new LinkButton(QStringLiteral("Reset"), resetRow);
    row->addWidget(reset_);
    // Added without a label, the row spans both columns of the form, and the stretch pushes Reset
    // to the trailing edge.
    form.addRow(resetRow);
    connect(reset_, &QAbstractButton::clicked, this, [this] {
        bindings_.reset();
        refresh();
    });

    // Needs the controls above to exist, so it comes last.
    refresh();
}

void ToneControls::refresh() {
    const HalftoneMethod method = bindings_.method();
    {
        // Keeps the box from announcing an index set by the program; the block ends with this
        // scope.
        const QSignalBlocker quiet(method_);
        method_->setCurrentIndex(
            int(std::find(allHalftoneMethods.begin(), allHalftoneMethods.end(), method) - allHalftoneMethods.begin()));
    }
    ascii_->setShown(method == HalftoneMethod::ascii);
    ascii_->refresh();
    brightness_->refresh();
    contrast_->refresh();
    reset_->setEnabled(bindings_.canReset());
}

} // namespace quillop
