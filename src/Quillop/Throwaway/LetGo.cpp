#include "Quillop/Throwaway/LetGo.h"

#include "Quillop/Layers/Layer.h"
#include "Quillop/Throwaway/SheetLook.h"

#include <algorithm>

namespace quillop {

namespace {

// The drop starts 0.06 s after the release and takes 0.3 s.
double progress(double elapsed) {
    return std::clamp((elapsed - 0.06) / 0.3, 0.0, 1.0);
}

} // namespace

LetGo::LetGo(const QImage& picture, std::shared_ptr<Layer> canvas, bool stub, CanvasRect hung, double scale)
    : sheet_(Layer::make()), frame_(hung), hung_(hung), drop_(stub ? -6 : -3) {
    frame_.y += drop_;
    // The torn edges are six picture rows deep.
    edge_ = picture.height() > 0 ? 6 * frame_.height / picture.height() : 0;

    if (stub) {
        // The strip above the sheet, from the middle of its torn top edge to 10 points above the canvas's top.
        after_ = Layer::make();
        after_->setBackgroundColor(SheetLook::paper());
        const double y0 = hung_.maxY() - edge_ / 2;
        const double reach = std::max(0.0, canvas->bounds().maxY() - y0);
        after_->setFrame({hung_.minX(), y0, hung_.width, reach + 10});
        canvas->addSublayer(after_);
        afterFrom_ = y0;
        afterIn_ = reach + 1;
    }

    SheetLook::showPicture(*sheet_, picture, scale);
    sheet_->setFrame(hung_);
    SheetLook::castShadow(*sheet_, SheetLook::rectangle(0, edge_, hung_.width, hung_.height - 2 * edge_));
    canvas->addSublayer(sheet_);
}

void LetGo::step(double elapsed) {
    const double p = progress(elapsed);
    if (after_) {
        CanvasRect stub = after_->frame();
        stub.y = afterFrom_ + afterIn_ * p * p;
        after_->setFrame(stub);
    }
    CanvasRect sheet = sheet_->frame();
    const double q = 1 - p;
    sheet.y = hung_.minY() + drop_ * (1 - q * q * q);
    sheet_->setFrame(sheet);
}

void LetGo::finish() {
    sheet_->setFrame(frame_);
    sheet_->setContents(QImage());
    BasicAnimation fade("shadowOpacity", sheet_->shadowOpacity(), 0.0);
    fade.duration = 0.25;
    sheet_->addAnimation(fade, "fade");
    sheet_->setShadowOpacity(0);
    if (after_) after_->setHidden(true);
}

} // namespace quillop
