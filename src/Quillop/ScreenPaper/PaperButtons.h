#pragma once

#include "PrintRendering/PaperModels/CanvasRect.h"
#include "PrintRendering/PaperModels/Vector.h"

#include <QColor>

#include <array>
#include <map>
#include <memory>
#include <optional>

namespace quillop {

class Layer;

// The strip of three tab buttons, save, pin and shred, that the screen paper shows beside the print under
// the pointer: a 176 × 28 point layer with three rounded tabs 52 points wide and 10 apart, each with its pixel
// icon, coloured for rest, for the tab under the pointer and for the tab held down. The owner adds the
// layer to the paper's, places it, shows and hides it (setting `isShown` and animating the layer's
// opacity), and sets `highlighted` and `pressed`, then calls `refresh`. Main thread only.
class PaperButtons {
public:
    enum class Button { save, pin, shred };
    static constexpr std::array<Button, 3> allButtons{Button::save, Button::pin, Button::shred};

    // The tab colours: at rest the paper's colour, under the pointer and held down a little darker.
    static QColor normalColour();
    static QColor highlightedColour();
    static QColor pressedColour();

    // The strip, hidden (opacity 0) and at rest.
    PaperButtons();

    const std::shared_ptr<Layer>& layer() const { return layer_; }
    const std::map<Button, std::shared_ptr<Layer>>& tabs() const { return tabs_; }

    std::optional<Button> highlighted;
    std::optional<Button> pressed;
    bool isShown = false;

    // A button's tab, or without a button the whole strip, in the coordinates of the strip's superlayer.
    CanvasRect frameOf(std::optional<Button> button) const;
    // The button whose tab holds a point of the superlayer's coordinates; none between the tabs, while the
    // strip is hidden and while it is in no layer.
    std::optional<Button> buttonAt(Vec2 point) const;
    // Colours each tab for its state; held down wins over under the pointer.
    void refresh();

private:
    std::shared_ptr<Layer> layer_;
    std::map<Button, std::shared_ptr<Layer>> tabs_;
};

} // namespace quillop
