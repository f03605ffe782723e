/*
 * Drives a picture from falling sheet to crumpled ball to a toss into a bin, by moving layers on
 * the canvas. `start()` makes the ball, then the driver, whose constructor builds the layers
 * before the link starts. `stage_` decides what `frame()` does: it passes from crumpling to
 * waiting, held or flying, and at last leaving. `grab()` and `flick()`, called by the hand's
 * panel, change the stage between frames. `toss_` holds the ball's place in canvas points, and the
 * layers are set from it.
 */
#include "Quillop/Throwaway/TossedBall.h"

#include "PrintRendering/PaperModels/RandomSource.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Throwaway/HandPanel.h"
#include "Quillop/Throwaway/HandView.h"
#include "Quillop/Throwaway/SheetLook.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace quillop {

namespace {

// A frame narrower than a point counts as one point, so an empty frame cannot divide by zero. A
// picture 600 pixels wide in a frame of 300 points gives 2.
double pixelsPerPoint(const RgbaPicture& picture, CanvasRect frame) {
    return picture.width() / std::max(1.0, frame.width);
}

// The toss's field: the canvas above the floor.
CanvasRect field(const Layer& canvas, double floor) {
    // The height stays at least 1 when the floor is at or above the canvas's top. A canvas 900
    // high with its floor at 40 gives a field 860 high.
    const CanvasRect bounds = canvas.bounds();
    return {0, floor, bounds.width, std::max(1.0, bounds.height - floor)};
}

Matrix4 turn(double angle) {
    return Matrix4::rotation({0, 0, 1}, angle);
}

// The anchor is the middle of the bottom edge, so a position names the point where the bin stands.
// The extra 4 and 2 points match the margins `binImages()` adds.
void showBinPart(Layer& layer, QImage picture, const PaperToss::Bin& bin, double scale) {
    SheetLook::showPicture(layer, std::move(picture), scale);
    layer.setAnchorPoint({0.5, 0});
    layer.setBounds({0, 0, bin.top + 4, bin.height + 2});
}

} // namespace

std::unique_ptr<TossedBall> TossedBall::start(LayerView* canvas, std::shared_ptr<const RgbaPicture> picture,
                                              CanvasRect frame, double floor, double scale, bool stub,
                                              std::function<void()> done, RandomSource& random) {
    if (!picture) return nullptr;
    // This takes the first number from `random`, before the toss draws its own; swapping them
    // would change what a given sequence produces.
    std::optional<PaperBall> ball = PaperBall::make(*picture, random.next(), pixelsPerPoint(*picture, frame));
    if (!ball) return nullptr;
    std::unique_ptr<TossedBall> tossed(new TossedBall(canvas, std::move(picture), frame, floor, scale, stub,
                                                      std::move(done), random, std::move(*ball)));
    tossed->startLink();
    return tossed;
}

// Members are initialised in the order of their declaration: `ball_` comes before `toss_` and
// `pictures_`, which read it. `perPoint_` comes after `toss_`, so the toss's radius must work out
// the ratio itself. A ball of radius 120 pixels at 2 pixels a point gets 57 points.
TossedBall::TossedBall(LayerView* canvas, std::shared_ptr<const RgbaPicture> picture, CanvasRect frame, double floor,
                       double scale, bool stub, std::function<void()> done, RandomSource& random, PaperBall ball)
    : DisplayDriver(canvas, toImage(picture), stub, frame, scale, std::move(done)), ball_(std::move(ball)),
      toss_(ball_.radius() / pixelsPerPoint(*picture, frame) * 0.95, {letGo().frame().midX(), letGo().frame().midY()},
            field(*canvasLayer(), floor), random),
      crumpling_(Layer::make()), thrown_(Layer::make()), binBack_(Layer::make()), binFront_(Layer::make()),
      perPoint_(pixelsPerPoint(*picture, frame)), random_(random), pictures_(ball_.width(), ball_.height()),
      self_(std::make_shared<TossedBall*>(this)) {
    const Vec2 c = toss_.position();

    SheetLook::showPicture(*crumpling_, QImage(), scale);
    const double width = ball_.width() / perPoint_;
    const double height = ball_.height() / perPoint_;
    crumpling_->setFrame({c.x - width / 2, c.y - height / 2, width, height});
    crumpling_->setHidden(true);

    const QImage final = toImage(std::make_shared<const RgbaPicture>(ball_.finalImage()));
    const double side = final.width() / perPoint_;
    thrown_->setContents(final);
    thrown_->setContentsScale(scale);
    thrown_->setBounds({0, 0, side, side});
    thrown_->setPosition(c);
    thrown_->setHidden(true);

    const PaperToss::Bin& bin = toss_.bin();
    auto [back, front] = binImages(bin.top, bin.bottom, bin.height, scale);
    showBinPart(*binBack_, std::move(back), bin, scale);
    showBinPart(*binFront_, std::move(front), bin, scale);
    // The same drop that `frame()` gives before the rise begins, so the bin does not jump at its
    // first frame.
    placeBin(bin.height + 20);

    // The ball passes in front of the bin's back and behind its front.
    for (const auto& layer : {crumpling_, binBack_, thrown_, binFront_}) canvasLayer()->addSublayer(layer);
}

// `self_` is declared last and so destroyed first: when `hand_` then closes its panel, a late
// callback finds nothing to lock.
TossedBall::~TossedBall() = default;

void TossedBall::HandClosing::operator()(HandPanel* panel) const {
    // `flick()` closes the hand while the panel's own `onFlick` is still running, so the panel is
    // only hidden here and lives on until the event loop deletes it.
    panel->orderOut();
    // The panel may be closing from inside its own mouse event.
    panel->deleteLater();
}

void TossedBall::placeBin(double drop) {
    const PaperToss::Bin& bin = toss_.bin();
    binBack_->setPosition({bin.x, bin.floor - drop});
    binFront_->setPosition({bin.x, bin.floor - drop});
}

void TossedBall::lettingGo(double, double elapsed) {
    // The let-go leaves the frames nearly idle: the crumpling's pictures take their memory bit by bit over its
    // first 0.4 s.
    pictures_.prepareShare(elapsed / 0.4);
}

void TossedBall::crumple(double q) {
    // The bytes are written in the order of the words the screen paints without converting them.
    static_assert(std::endian::native == std::endian::little);
    const PixelRect area = ball_.reach(q);
    // Clearing the contents keeps the previous frame's picture from staying on the screen.
    if (area.width <= 0 || area.height <= 0) {
        crumpling_->setContents(QImage());
        return;
    }
    const std::shared_ptr<RgbaPicture> picture = pictures_.next();
    // Writing starts at the area's first pixel but steps by the whole picture's row, 4 bytes a
    // pixel, so the area keeps its place in the picture.
    ball_.render(q, area, picture->pixels().data() + picture->offset(area.x, area.y), std::size_t(picture->width()) * 4,
                 true, &workers_);
    crumpling_->setContents(toNativeImage(picture, area));
    // The canvas, centred on the sheet's resting centre, has row 0 at the top.
    const Vec2 c = toss_.position();
    // Rows count downward and points upward, so the area's last row gives the layer's lower edge.
    // At 2 pixels a point, a ball picture 400 high centred at y 500 has its top at 600; an area
    // from row 50, 300 high, then has its lower edge at 425.
    const double left = c.x - ball_.width() / perPoint_ / 2;
    const double top = c.y + ball_.height() / perPoint_ / 2;
    crumpling_->setFrame({left + area.x / perPoint_, top - (area.y + area.height) / perPoint_, area.width / perPoint_,
                          area.height / perPoint_});
}

// `frame()` has no branch for `LettingGo`, so the ball's layers stay as they are until this sets
// the next stage.
void TossedBall::showOwnLayers() {
    crumpling_->setHidden(false);
    stage_ = Crumpling{};
}

void TossedBall::frame(double now, double elapsed) {
    const double dt = stepFrom(now);
    const PaperToss::Bin& bin = toss_.bin();
    // The bin rises with an ease-out over 0.45 s from the end of the let-go.
    const double d = (elapsed - LetGo::duration) / 0.45;
    // `k` is the part of the rise still to go, and its cube slows the end: halfway through, an
    // eighth of the drop is left.
    const double k = d <= 0 ? 1 : 1 - std::min(1.0, d);
    double drop = k * k * k * (bin.height + 20);

    if (std::holds_alternative<Crumpling>(stage_)) {
        const double q = (elapsed - LetGo::duration) / crumpleTime;
        if (q < 1) {
            crumple(q);
        } else {
            crumpling_->setHidden(true);
            crumpling_->setContents(QImage());
            thrown_->setHidden(false);
            // The stage is set before the hand opens, because `grab()` answers only while waiting.
            stage_ = Waiting{elapsed};
            openHand();
        }
    } else if (const auto* waiting = std::get_if<Waiting>(&stage_)) {
        // Both sines start at zero, so the hover begins without a jump. Only the layer bobs; the
        // toss's own position stays still.
        const double u = elapsed - waiting->since;
        thrown_->setPosition({toss_.position().x, toss_.position().y + 2 * std::sin(5 * u)});
        thrown_->setTransform(turn(0.06 * std::sin(3 * u)));
        showBallOnHand();
        // Last in the branch, since `autoThrow()` replaces `stage_` and `waiting` points into it.
        if (u >= patience) autoThrow();
    } else if (const auto* held = std::get_if<Held>(&stage_)) {
        // Taking off the offset keeps the ball under the spot where it was grabbed: with offset
        // (5, 3), a pointer at (155, 253) puts it at (150, 250). Without a pointer position it
        // stays put.
        if (const std::optional<Vec2> pointer = toCanvas(pointerLocation())) toss_.drag(*pointer - held->offset);
        thrown_->setPosition(toss_.position());
        showBallOnHand();
    } else if (std::holds_alternative<Flying>(stage_)) {
        toss_.advance(dt);
        thrown_->setPosition(toss_.position());
        thrown_->setTransform(turn(toss_.angle()));
        if (toss_.stage() == PaperToss::Stage::in) {
            // Only the first moment in the bin is kept; the ball goes on moving for 0.3 s more
            // before the bin sinks.
            if (!inSince_) inSince_ = elapsed;
            if (elapsed - *inSince_ > 0.3) stage_ = Leaving{elapsed};
        }
    } else if (const auto* leaving = std::get_if<Leaving>(&stage_)) {
        const double o = std::min(1.0, (elapsed - leaving->since) / 0.45);
        // The square makes the sinking speed up, a quarter of the way at half time. Ball and bin
        // share the distance, so they go down together.
        const double sink = (bin.height + 30) * o * o;
        thrown_->setPosition({toss_.position().x, toss_.position().y - sink});
        drop = sink;
        if (o >= 1) {
            // The bin is placed before `finish()`, and the return leaves no member touched after
            // it.
            placeBin(drop);
            finish();
            return;
        }
    }
    placeBin(drop);
}

void TossedBall::openHand() {
    // With no screen position there is no hand, but the stage is still waiting, so the ball is
    // thrown once patience runs out.
    const std::optional<ScreenPoint> centre = toScreen(toss_.position());
    if (!centre) return;
    const double side = thrown_->bounds().width + 30;
    hand_.reset(new HandPanel);
    hand_->setFrame({centre->x - side / 2, centre->y - side / 2, side, side});
    auto* view = new HandView;
    view->setPanel(hand_.get());
    hand_->setContentView(view);
    handBall_ = Layer::make();
    handBall_->setContents(thrown_->contents());
    handBall_->setContentsScale(thrown_->contentsScale());
    handBall_->setBounds(thrown_->bounds());
    view->layer()->addSublayer(handBall_);
    showBallOnHand();
    const std::weak_ptr<TossedBall*> self = self_;
    hand_->onGrab = [self](ScreenPoint at) {
        if (const auto driver = self.lock()) (*driver)->grab(at);
    };
    hand_->onFlick = [self](Vec2 velocity, double distance) {
        if (const auto driver = self.lock()) (*driver)->flick(velocity, distance);
    };
    hand_->orderFrontRegardless();
}

// Copies the place and turn of `thrown_`, so `frame()` calls it after setting them.
void TossedBall::showBallOnHand() {
    if (!hand_ || !handBall_) return;
    handBall_->setHidden(!hand_->contentView()->isOpaqueOnly());
    const std::optional<ScreenPoint> at = toScreen(thrown_->position());
    if (!at) return;
    // The hand's layers have their origin at its frame's bottom-left corner, as the canvas's have.
    const ScreenRect frame = hand_->frame();
    handBall_->setPosition({at->x - frame.x, at->y - frame.y});
    handBall_->setTransform(thrown_->transform());
}

// Closing twice does no harm: after a click, `flick()` and then `autoThrow()` both call this.
void TossedBall::closeHand() {
    hand_.reset();
    handBall_.reset();
}

void TossedBall::grab(ScreenPoint at) {
    if (!std::holds_alternative<Waiting>(stage_)) return;
    // Falls back on the raw screen point when it cannot be converted to the canvas.
    const Vec2 p = toCanvas(at).value_or(Vec2{at.x, at.y});
    stage_ = Held{p - toss_.position()};
    thrown_->setTransform(Matrix4::identity());
}

void TossedBall::flick(Vec2 velocity, double distance) {
    if (!std::holds_alternative<Held>(stage_)) return;
    closeHand();
    // A click, not a flick: the ball is thrown for the user rather than dropped.
    if (distance < 4) {
        autoThrow();
        return;
    }
    toss_.release(velocity);
    stage_ = Flying{};
}

// Reached from `frame()` when patience runs out and from `flick()` after a click; the hand closes
// first, so the flying ball can no longer be grabbed.
void TossedBall::autoThrow() {
    closeHand();
    toss_.release(toss_.aim(PaperToss::randomShot(random_), random_));
    stage_ = Flying{};
}

// The hand is a panel of its own, not a layer of the canvas, so it has to be closed separately.
void TossedBall::release() {
    closeHand();
}

} // namespace quillop
