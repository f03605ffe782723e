#pragma once

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace quillop::test {

// Where the slider's handle stands now, in the slider, as its style draws it.
inline QRect sliderHandle(const QSlider& slider) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
}

} // namespace quillop::test
