#pragma once

#include "PrintHistory/ScreenGeometry.h"
#include "PrintRendering/PaperModels/RgbaPicture.h"
#include "Quillop/Layers/LayerView.h"

#include <QImage>
#include <QMenu>

#include <functional>
#include <memory>
#include <optional>

namespace quillop {

// The content of a pin's panel: the print as a sheet of paper filling the view, and the red pin head near its
// top; the pointer's events go to the closures, which do nothing until the panel sets them. The sheet shows
// its picture halved where the screen gives it less than 0.75 of a pixel per picture pixel.
class PinView final : public LayerView {
    Q_OBJECT
public:
    // The sheet picture at one pixel a dot; `scale` is the screen's pixels per point.
    PinView(std::shared_ptr<const RgbaPicture> picture, double scale);

    // The pointer entered (true) or left (false).
    std::function<void(bool)> onHover = [](bool) {};
    std::function<void()> onMouseDown = [] {};
    std::function<void()> onMouseDragged = [] {};
    std::function<void()> onMouseUp = [] {};
    // The menu for a right click or a Control-click; none for no menu.
    std::function<std::unique_ptr<QMenu>()> makeMenu = [] { return std::unique_ptr<QMenu>(); };

    const std::shared_ptr<Layer>& paper() const { return paper_; }
    const std::shared_ptr<Layer>& pin() const { return pin_; }
    double scale() const { return scale_; }
    void setScale(double scale);
    // Lays the sheet out at `sheet` points and the pin head on it, in a view of `size` points (the panel's
    // frame): a sheet larger than the view shows only its part around the head, hanging from its top centre.
    void layout(ScreenSize size, ScreenSize sheet);
    void layout(ScreenSize size) { layout(size, size); }
    // A new picture after a turn: the sheet cross-fades to it.
    void setPicture(std::shared_ptr<const RgbaPicture> picture);
    const RgbaPicture& picture() const { return *picture_; }
    bool showsHalved() const;
    // A copy of the sheet and the pin head as they show now, for the swing.
    std::shared_ptr<Layer> swingSheet() const;

    // The picture shown where the view is `width` points wide at `scale`: the halved one below 0.75 of a
    // pixel per picture pixel.
    static bool halvedAt(double width, double scale, int pictureWidth);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Shows the pin's menu at a global position; false when there is none.
    bool showMenu(QPoint globalPosition);

    std::shared_ptr<Layer> paper_;
    std::shared_ptr<Layer> pin_;
    double scale_;
    std::shared_ptr<const RgbaPicture> picture_;
    QImage full_;
    // Made on first need, dropped with its picture.
    QImage halved_;
    ScreenSize size_;
    ScreenSize sheet_;
};

} // namespace quillop
