/*
 * Moves a window after the pointer, once while it is built and then on each tick of a display
 * link; one layer filling the window holds the picture.
 */
#include "Quillop/ScreenPaper/DragFollower.h"

#include "Quillop/Layers/DisplayLink.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/Screens.h"

namespace quillop {

DragFollower::DragFollower(const Pointer& pointer, const QImage& picture, Vec2 offset, double scale)
    : pointer_(pointer), window_(std::make_unique<PaperPanel>(true)), sheet_(Layer::make()), offset_(offset),
      width_(picture.width() / scale), height_(picture.height() / scale) {
    auto* view = new LayerView();
    view->layer()->setContentsScale(scale);
    sheet_->setContentsScale(scale);
    // In points: a picture 300 pixels wide at scale 2 gives 150.
    sheet_->setFrame({0, 0, width_, height_});
    view->layer()->addSublayer(sheet_);
    window_->setContentView(view);
    show(picture);
    // Placed before it is shown, so that it does not appear elsewhere first; onFrame still does
    // nothing here.
    frame();
    window_->orderFrontRegardless();
    link_ = std::make_unique<DisplayLink>([this](const DisplayLink::Frame&) { frame(); });
}

DragFollower::~DragFollower() = default;

// The window and the layer keep the first picture's size.
void DragFollower::show(const QImage& picture) {
    picture_ = picture;
    sheet_->setContents(picture);
}

void DragFollower::frame() {
    ++frames_;
    const ScreenPoint at = pointer_.location();
    const ScreenRect place{at.x + offset_.x, at.y + offset_.y, width_, height_};
    // A pointer at rest moves no window, yet onFrame still runs.
    if (!(place == window_->frame())) window_->setFrame(place);
    onFrame();
}

} // namespace quillop
