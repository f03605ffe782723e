#pragma once

#include "PrintRendering/Tone.h"
#include "Quillop/MainWindow/Compose/Binding.h"

#include <QObject>

#include <functional>

class QComboBox;
class QFormLayout;
class QAbstractButton;
class QWidget;

namespace quillop {

class AdjustmentSlider;
class AsciiControls;

// The rows of a form that edit a tone: "Method", the ASCII-art options while the method is ASCII art,
// "Brightness", "Contrast" and a Reset button at the trailing edge. The tone is the caller's, reached through
// bindings, so that the picture being prepared and the tone of every AirPrint job are edited alike; the caller
// also says when Reset is enabled and what it does. The caller calls refresh() when its values change.
class ToneControls final : public QObject {
    Q_OBJECT
public:
    struct Bindings {
        Binding<HalftoneMethod> method;
        Binding<AsciiArt> ascii;
        Binding<double> brightness;
        Binding<double> contrast;
        std::function<bool()> canReset;
        std::function<void()> reset;
    };

    // Adds the rows at the end of `form`; their widgets belong to `owner`.
    ToneControls(Bindings bindings, QFormLayout& form, QWidget* owner);

    QComboBox& method() const { return *method_; }
    AsciiControls& ascii() const { return *ascii_; }
    AdjustmentSlider& brightness() const { return *brightness_; }
    AdjustmentSlider& contrast() const { return *contrast_; }
    QAbstractButton& resetButton() const { return *reset_; }

    void refresh();

private:
    Bindings bindings_;
    QComboBox* method_;
    AsciiControls* ascii_;
    AdjustmentSlider* brightness_;
    AdjustmentSlider* contrast_;
    QAbstractButton* reset_;
};

} // namespace quillop
