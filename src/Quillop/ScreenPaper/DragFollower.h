#pragma once

#include "PrintHistory/ScreenGeometry.h"
#include "PrintRendering/PaperModels/Vector.h"

#include <QImage>

#include <functional>
#include <memory>

namespace quillop {

class DisplayLink;
class Layer;
class PaperPanel;
class Pointer;

// The sheet of a dragged print under the pointer. The platform's drag on X11 cannot change its picture once it
// runs, so the drag itself shows nothing and this click-through window of our own shows the sheet instead: on
// every frame it moves with the pointer, keeping the sheet where it was grabbed, and tells `onFrame` (where the
// screen paper watches Alt). Main thread only.
class DragFollower {
public:
    // Shows `picture` (at `scale` pixels a point) with its bottom-left corner `offset` points from the pointer.
    DragFollower(const Pointer& pointer, const QImage& picture, Vec2 offset, double scale);
    ~DragFollower();
    DragFollower(const DragFollower&) = delete;
    DragFollower& operator=(const DragFollower&) = delete;

    // Swaps the picture, keeping where the sheet is held.
    void show(const QImage& picture);
    // Places the window under the pointer now, and tells `onFrame`.
    void frame();

    std::function<void()> onFrame = [] {};

    PaperPanel& window() const { return *window_; }
    const QImage& picture() const { return picture_; }
    // The frames it followed the pointer in.
    int frames() const { return frames_; }

private:
    const Pointer& pointer_;
    std::unique_ptr<PaperPanel> window_;
    std::shared_ptr<Layer> sheet_;
    QImage picture_;
    Vec2 offset_;
    double width_ = 0;
    double height_ = 0;
    std::unique_ptr<DisplayLink> link_;
    int frames_ = 0;
};

} // namespace quillop
