/*
 * Supplies building blocks that work from their arguments without reading the paper's members: a
 * canvas window over a band of the screen, the part of a picture that shows on it, animations, and
 * pictures for pins and drags. The throws chain two of them, cutting a picture with visiblePart
 * and then placing it on a canvas from makeCanvas.
 */
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PixelIcons.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"

#include <QColorSpace>
#include <QDrag>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillop {

// The window runs from the screen's bottom up to slot.top, so y = 0 on the canvas is the screen's
// lower edge. throwToss measures its floor from there.
ScreenPaper::Canvas ScreenPaper::makeCanvas(const Slot& slot, double left, double right) {
    const double bottom = slot.screen.frame.minY();
    Canvas canvas;
    canvas.panel = std::make_unique<PaperPanel>(true);
    canvas.view = new LayerView();
    canvas.view->layer()->setContentsScale(slot.scale);
    canvas.panel->setContentView(canvas.view);
    canvas.panel->setFrame({left, bottom, right - left, slot.top - bottom});
    return canvas;
}

std::pair<std::optional<RgbaPicture>, ScreenRect> ScreenPaper::visiblePart(const std::optional<RgbaPicture>& picture,
                                                                           const ScreenRect& frame, const Slot& slot) {
    if (!picture) return {std::nullopt, ScreenRect{}};
    const double bottom = slot.screen.frame.minY();
    if (frame.minY() >= bottom) return {picture, frame};
    // Down to 10 points below the screen's bottom, in whole pixel rows.
    const double visible = frame.maxY() - bottom + 10;
    // A frame from -90 to 210 over a bottom of 0 has 220 of its 300 points visible, so a 600-row
    // picture keeps 440 rows.
    const int rows = std::min(picture->height(), int(std::ceil(picture->height() * visible / frame.height)));
    if (rows <= 0 || picture->width() <= 0) return {picture, frame};
    RgbaPicture top(picture->width(), rows);
    // Rows are stored from the top at 4 bytes a pixel, so the visible part is the start of the
    // buffer.
    std::memcpy(top.pixels().data(), picture->pixels().data(), std::size_t(picture->width()) * std::size_t(rows) * 4);
    return {std::move(top), ScreenRect{frame.minX(), frame.maxY() - visible, frame.width, visible}};
}

BasicAnimation ScreenPaper::basicAnimation(std::string_view keyPath, std::optional<AnimationValue> from,
                                           std::optional<AnimationValue> to) {
    return BasicAnimation(keyPath, std::move(from), std::move(to));
}

std::optional<QImage> ScreenPaper::pinnedPicture(const QImage& picture, double pixelsPerPoint, double pointsPerDot) {
    const std::optional<QImage>& head = pinHead();
    if (!head || picture.isNull()) return std::nullopt;
    QImage pinned(picture.size(), QImage::Format_ARGB32_Premultiplied);
    if (pinned.isNull()) return std::nullopt;
    pinned.setColorSpace(QColorSpace(QColorSpace::SRgb));
    pinned.fill(Qt::transparent);
    QPainter painter(&pinned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(0, 0, picture.width(), picture.height()), picture);
    // The head is 11 points square, its centre 28 dots below the picture's top.
    const double side = 11 * pixelsPerPoint;
    // With 2 pixels a point and 0.5 points a dot, the centre is at pixel 28 and the 22-pixel head
    // spans 17 to 39.
    const double centreY = 28 * pointsPerDot * pixelsPerPoint;
    painter.drawImage(QRectF(picture.width() / 2.0 - side / 2, centreY - side / 2, side, side), *head);
    painter.end();
    return pinned;
}

// Puts the hot spot back after the swap, so the pointer keeps its place in the new image.
void ScreenPaper::setDragImage(QDrag& drag, const QImage& image) {
    const QPoint hotSpot = drag.hotSpot();
    drag.setPixmap(QPixmap::fromImage(image));
    drag.setHotSpot(hotSpot);
}

} // namespace quillop
