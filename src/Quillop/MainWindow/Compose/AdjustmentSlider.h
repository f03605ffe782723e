#pragma once

#include "Quillop/MainWindow/Compose/Binding.h"

#include <QWidget>

class QSlider;

namespace quillop {

class ValueText;

// One adjustment from −100 to +100 per cent: a slider that writes its value continuously while it is dragged,
// and beside it the value in per cent, which a double click puts back to exactly 0. The row's label, `title`,
// is the form's to show.
class AdjustmentSlider final : public QWidget {
    Q_OBJECT
public:
    // Slider positions either side of 0: fine enough that the slider moves smoothly and any fraction a value can
    // be set to from elsewhere shows where it belongs.
    static constexpr int steps = 1000;

    AdjustmentSlider(const QString& title, Binding<double> value, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    QSlider& slider() const { return *slider_; }
    ValueText& valueText() const { return *text_; }

    // Shows the bound value again.
    void refresh();

signals:
    // The user moved the slider or put it back to 0; the value is written already.
    void edited();

private:
    QString title_;
    Binding<double> value_;
    QSlider* slider_;
    ValueText* text_;
};

} // namespace quillop
