#include "Quillop/Throwaway/BurningPaper.h"

#include "PrintRendering/PaperModels/RandomSource.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "PrintRendering/PaperModels/Rounding.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Throwaway/SheetLook.h"

#include <algorithm>

namespace quillop {

namespace {

double pixelsPerPoint(int pixels, double points) {
    return pixels / std::max(1.0, points);
}

} // namespace

int BurningPaper::block(int pixels, double points) {
    return std::max(1, int(roundHalfAwayFromZero(pixelsPerPoint(pixels, points))));
}

std::unique_ptr<BurningPaper> BurningPaper::start(LayerView* canvas, std::shared_ptr<const RgbaPicture> picture,
                                                  CanvasRect frame, double scale, bool stub, std::function<void()> done,
                                                  RandomSource& random) {
    if (!picture) return nullptr;
    std::optional<PaperFire> fire = PaperFire::make(*picture, block(picture->width(), frame.width), random.next());
    if (!fire) return nullptr;
    std::unique_ptr<BurningPaper> burning(
        new BurningPaper(canvas, std::move(picture), frame, scale, stub, std::move(done), std::move(*fire)));
    burning->startLink();
    return burning;
}

BurningPaper::BurningPaper(LayerView* canvas, std::shared_ptr<const RgbaPicture> picture, CanvasRect frame,
                           double scale, bool stub, std::function<void()> done, PaperFire fire)
    : DisplayDriver(canvas, toImage(picture), stub, frame, scale, std::move(done)), fire_(std::move(fire)),
      flames_(Layer::make()), pictures_(fire_.width(), fire_.height()) {
    // The fire's picture is the print with margins of whole cells around it: laid out at the picture's own
    // pixels per point, its print part covers the sheet's resting frame exactly.
    const double p = pixelsPerPoint(picture->width(), frame.width);
    const PixelRect& sheet = fire_.sheet();
    const CanvasRect& rest = letGo().frame();
    SheetLook::showPicture(*flames_, QImage(), scale);
    flames_->setFrame({rest.minX() - sheet.x / p, rest.minY() - (fire_.height() - sheet.y - sheet.height) / p,
                       fire_.width() / p, fire_.height() / p});
    flames_->setHidden(true);
    canvasLayer()->addSublayer(flames_);
}

void BurningPaper::lettingGo(double, double elapsed) {
    // The let-go leaves the frames nearly idle: the fire's pictures take their memory bit by bit over its first
    // 0.4 s.
    pictures_.prepareShare(elapsed / 0.4);
}

void BurningPaper::showOwnLayers() {
    burning_ = true;
    flames_->setHidden(false);
}

void BurningPaper::frame(double now, double) {
    // The fire's clock starts on this first burning frame: its first step moves it by nothing.
    fire_.advance(stepFrom(now));
    const std::shared_ptr<RgbaPicture> picture = pictures_.next();
    fire_.image(*picture);
    flames_->setContents(toImage(std::shared_ptr<const RgbaPicture>(picture)));
    if (fire_.isOut()) finish();
}

} // namespace quillop
