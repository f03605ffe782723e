/*
 * Builds the strip's layers and keeps their colours and hit areas. Each tab is made once and held
 * twice, as a sublayer for drawing and in a map by button, through which the frames, the hit test
 * and the colouring find it. The tabs' frames are in the strip's own coordinates, so frameOf and
 * buttonAt convert to or from those of the superlayer.
 */
#include "Quillop/ScreenPaper/PaperButtons.h"

#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerGeometry.h"
#include "Quillop/ScreenPaper/PixelIcons.h"

#include <cmath>

namespace quillop {

namespace {

constexpr double tabWidth = 52;
constexpr double tabHeight = 28;
// Measured from left edge to left edge: the tabs start at 0, 62 and 124, and the last ends at 124
// + 52 = 176, the strip's width.
constexpr double tabSpacing = 62;
constexpr double tabRadius = 7;

const std::optional<QImage>& iconOf(PaperButtons::Button button) {
    switch (button) {
    case PaperButtons::Button::save:
        return saveIcon();
    case PaperButtons::Button::pin:
        return pinIcon();
    // Shred leaves the switch for the return below it, which also gives the function a result on
    // every path.
    case PaperButtons::Button::shred:
        break;
    }
    return shredIcon();
}

std::shared_ptr<Layer> makeTab(int index, PaperButtons::Button button) {
    std::shared_ptr<Layer> tab = Layer::make();
    tab->setFrame({tabSpacing * index, 0, tabWidth, tabHeight});
    tab->setCornerRadius(tabRadius);
    tab->setBackgroundColor(PaperButtons::normalColour());
    tab->setShadowColor(Qt::black);
    tab->setShadowOpacity(0.3);
    tab->setShadowRadius(3);
    tab->setShadowOffset({0, -1});
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, tabWidth, tabHeight), tabRadius, tabRadius);
    // The outline repeats the tab's size and corner radius, so the shadow keeps to the same shape
    // as the background.
    tab->setShadowPath(outline);
    // A tab whose icon is missing stays blank but works as a button all the same.
    if (const std::optional<QImage>& icon = iconOf(button)) {
        std::shared_ptr<Layer> picture = Layer::make();
        picture->setContents(*icon);
        // Nearest filtering keeps the icon's pixels hard-edged when it is enlarged.
        picture->setMagnificationFilter(LayerFilter::nearest);
        // Rounding down puts the icon on whole points: one 15 wide would start at 18.5 and starts
        // at 18.
        picture->setFrame({std::floor((tabWidth - icon->width()) * 0.5), std::floor((tabHeight - icon->height()) * 0.5),
                           double(icon->width()), double(icon->height())});
        tab->addSublayer(picture);
    }
    return tab;
}

QColor colourOf(const PaperStrip::Colour& c) {
    return QColor(c[0], c[1], c[2]);
}

} // namespace

QColor PaperButtons::normalColour() {
    return colourOf(PaperStrip::paper);
}

QColor PaperButtons::highlightedColour() {
    return QColor(238, 237, 232);
}

QColor PaperButtons::pressedColour() {
    return QColor(222, 221, 216);
}

PaperButtons::PaperButtons() : layer_(Layer::make()) {
    layer_->setOpacity(0);
    // The same size as PaperGeometry's buttonsWidth and buttonsHeight, by which the strip's place
    // is worked out; change them together.
    layer_->setBounds({0, 0, 176, 28});
    for (std::size_t i = 0; i < allButtons.size(); ++i) {
        std::shared_ptr<Layer> tab = makeTab(int(i), allButtons[i]);
        layer_->addSublayer(tab);
        tabs_.emplace(allButtons[i], std::move(tab));
    }
}

CanvasRect PaperButtons::frameOf(std::optional<Button> button) const {
    if (!button) return layer_->frame();
    const CanvasRect tab = tabs_.at(*button)->frame();
    // For a strip at x = 100, neither scaled nor turned, the pin tab's frame starts at 162.
    const QRectF mapped = toSuperlayer(layer_->model()).mapRect(QRectF(tab.x, tab.y, tab.width, tab.height));
    return {mapped.x(), mapped.y(), mapped.width(), mapped.height()};
}

std::optional<PaperButtons::Button> PaperButtons::buttonAt(Vec2 point) const {
    // `isShown` decides, not the opacity, so a strip that is still fading out takes no presses.
    // The superlayer check also guards the dereference below.
    if (!isShown || layer_->superlayer() == nullptr) return std::nullopt;
    const Vec2 inStrip = layer_->convertPointFrom(point, *layer_->superlayer());
    for (const auto& [button, tab] : tabs_)
        if (tab->frame().contains(inStrip.x, inStrip.y)) return button;
    return std::nullopt;
}

void PaperButtons::refresh() {
    for (const auto& [button, tab] : tabs_)
        tab->setBackgroundColor(pressed == button       ? pressedColour()
                                : highlighted == button ? highlightedColour()
                                                        : normalColour());
}

} // namespace quillop
