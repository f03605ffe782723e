#pragma once

#include "Quillop/Layers/LayerView.h"
#include "Quillop/ScreenPaper/PaperButtons.h"

#include <QMenu>

#include <functional>
#include <memory>
#include <optional>

namespace quillop {

// The content of the paper panel: the paper layer that shows the strip's picture, the paper buttons over it,
// and the pointer's events passed on to the closures (each point in the view's coordinates: points from its
// bottom-left corner, y upward). The closures do nothing until the screen paper sets them.
class PaperView final : public LayerView {
    Q_OBJECT
public:
    PaperView();

    const std::shared_ptr<Layer>& paper() const { return paper_; }
    PaperButtons& buttons() { return buttons_; }

    // Entered and moved over (with no button held); none when the pointer left.
    std::function<void(std::optional<Vec2>)> onMouseMoved = [](std::optional<Vec2>) {};
    // The wheel's vertical scroll in points: positive when the content is to move down.
    std::function<void(double)> onScroll = [](double) {};
    // The menu for a right click (or a Control-click) at a point; none for no menu.
    std::function<std::unique_ptr<QMenu>(Vec2)> makeMenu = [](Vec2) { return std::unique_ptr<QMenu>(); };
    std::function<void(Vec2)> onMouseDown = [](Vec2) {};
    std::function<void(Vec2)> onMouseDragged = [](Vec2) {};
    std::function<void(Vec2)> onMouseUp = [](Vec2) {};

    // What the wheel event scrolls by: the pixel delta when the device gives one, else ten points a notch.
    static double scrollDelta(QPoint pixelDelta, QPoint angleDelta);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Shows the menu for a point, if there is one; false when there is none.
    bool popUpMenu(Vec2 point, QPoint globalPosition);

    std::shared_ptr<Layer> paper_;
    PaperButtons buttons_;
};

} // namespace quillop
