/*
 * Gives layers the look of paper through their colour, shadow and contents; the functions keep no
 * state and work independently of each other.
 */
#include "Quillop/Throwaway/SheetLook.h"

#include "PrintRendering/PaperModels/PaperStrip.h"
#include "Quillop/Layers/Layer.h"

namespace quillop::SheetLook {

QColor paper() {
    return QColor(PaperStrip::paper[0], PaperStrip::paper[1], PaperStrip::paper[2]);
}

void castShadow(Layer& layer, const QPainterPath& path) {
    layer.setShadowColor(Qt::black);
    layer.setShadowOpacity(0.3);
    layer.setShadowRadius(5);
    // With y running upward, the negative height puts the shadow below the sheet.
    layer.setShadowOffset({0, -2});
    // The shadow follows this outline instead of the layer's contents.
    layer.setShadowPath(path);
}

QPainterPath rectangle(double x, double y, double width, double height) {
    QPainterPath path;
    path.addRect(x, y, width, height);
    return path;
}

void showPicture(Layer& layer, QImage picture, double scale) {
    layer.setContents(std::move(picture));
    layer.setMagnificationFilter(LayerFilter::nearest);
    layer.setMinificationFilter(LayerFilter::linear);
    layer.setContentsScale(scale);
}

} // namespace quillop::SheetLook
