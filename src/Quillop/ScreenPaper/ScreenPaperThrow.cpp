/*
 * Throws a print away: cuts its picture out of the shown paper, plays one of four animations on a
 * separate canvas window and takes the print out of the strip shortly after. discard first leaves
 * the zoom if need be, then throwAway settles the style and calls the matching throw method. That
 * method ends in launched, or returns false so that recover refreshes the paper with the print
 * still hanging. discarding_ stays set from discard until recover or the callback from throwDone
 * clears it.
 */
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "PrintRendering/PaperModels/Rounding.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/LayerView.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"

#include <QPointer>

#include <algorithm>

namespace quillop {

namespace {

// The thrown print leaves the strip this long after its canvas came up.
constexpr double leaveDelay = 0.03;
// The wait for the paper to leave its zoom before a throw.
constexpr Duration unzoomWait = seconds(0.2 + 0.05);
// The fire's canvas reaches this far beyond the paper on either side.
constexpr double fireMargin = 40;
// The distance scale of the shredder's falling strips.
constexpr double shredFall = 220;
// Rows of the torn edges around a print's frame: above it, and the tail and edge below it.
constexpr int marginAbove = 6;
constexpr int marginBelow = PaperStrip::tail + PaperStrip::edge;

// Both rectangles are in screen space with y upward, so subtracting the canvas's origin is enough
// and nothing is flipped.
CanvasRect onCanvas(const ScreenRect& rect, const ScreenRect& canvas) {
    return {rect.x - canvas.x, rect.y - canvas.y, rect.width, rect.height};
}

std::shared_ptr<const RgbaPicture> shared(std::optional<RgbaPicture> picture) {
    if (!picture) return nullptr;
    return std::make_shared<const RgbaPicture>(std::move(*picture));
}

} // namespace

// Gives the print's rows and its rectangle on the screen. Rows count down from the paper's top
// while y counts up, and position().y is the paper's top edge, so the lower edge lies e * k below
// it. At k = 0.5 points a row, rows 94 to 200 are 53 points high and end 100 points below the top.
std::optional<ScreenPaper::PrintFrame> ScreenPaper::printFrame(const Hanging& print) const {
    if (!panel_ || view_ == nullptr) return std::nullopt;
    const std::optional<int> i = index(print);
    if (!i) return std::nullopt;
    const int T = topRows();
    const int length = strip_.length(T);
    const int s = strip_.range(*i, T).lower;
    // The print at the last index ends where the paper ends; another one ends a tail and an edge
    // after its own rows.
    const int e = *i == strip_.count() - 1 ? length : s + int(print.job.rows.size()) + marginBelow;
    // The clamp keeps the range on the paper: a print starting at row 4 gives 0, not -2.
    const PaperStrip::RowRange rows{std::max(0, s - marginAbove), e};
    const Layer& paper = *view_->paper();
    const double k = paper.bounds().height / std::max(1, length);
    const ScreenRect panel = panel_->frame();
    return PrintFrame{rows, ScreenRect{panel.minX() + paper.frame().minX(), panel.minY() + paper.position().y - e * k,
                                       paper.bounds().width, (e - rows.lower) * k}};
}

std::optional<ScreenPaper::TornPicture> ScreenPaper::tornPicture(const Hanging& print) const {
    if (shownPicture_.isNull()) return std::nullopt;
    const std::optional<PrintFrame> frame = printFrame(print);
    if (!frame) return std::nullopt;
    // Picture pixels per paper row: 1200 pixels over 600 rows give 2, so crop(94, 200) copies
    // pixel rows 188 to 399.
    const double r = double(shownPicture_.height()) / std::max(1, strip_.length(topRows()));
    const QImage shown = shownPicture_;
    // Holds the image by value because the closure leaves with the TornPicture. Both bounds are
    // rounded from their row numbers, so neighbouring crops meet without a gap or an overlap.
    auto crop = [shown, r](int from, int to) -> std::optional<RgbaPicture> {
        const int top = int(roundHalfAwayFromZero(from * r));
        const int bottom = std::min(shown.height(), int(roundHalfAwayFromZero(to * r)));
        if (bottom <= top || top < 0) return std::nullopt;
        return rgbaPicture(shown.copy(0, top, shown.width(), bottom - top));
    };
    const std::optional<RgbaPicture> rows = crop(frame->rows.lower, frame->rows.upper);
    if (!rows) return std::nullopt;
    std::optional<RgbaPicture> torn = PaperStrip::tear(*rows, r);
    if (!torn) return std::nullopt;
    return TornPicture{shared(std::move(torn)), frame->rect, r, std::move(crop)};
}

ThrowAway::Style ScreenPaper::automaticThrow(const Hanging& print) {
    const std::optional<PrintFrame> frame = printFrame(print);
    // Without a slot or a frame there is nothing to measure the choices by. Fire is also the
    // answer when pick returns none.
    if (!slot_ || !frame) return ThrowAway::fire;
    // The plane flies off from a print whose lower edge is on the screen.
    const bool fitsOnScreen = slot_->screen.frame.minY() <= frame->rect.minY();
    return ThrowAway::pick(ThrowAway::choices(slot_->width, frame->rows.count(), fitsOnScreen), lastThrow_, *random)
        .value_or(ThrowAway::fire);
}

void ScreenPaper::discard(const Hanging& print, std::optional<ThrowAway::Style> style) {
    target_.reset();
    // Set before the zoom is left, so the flag covers the wait as well as the throw.
    discarding_ = true;
    placeButtons(0);
    // The plane flies from where the pointer was when the throw was asked for.
    const ScreenPoint mouse = pointer_->location();
    if (!zoomed_) {
        throwAway(print, style, mouse);
        return;
    }
    hovering_.cancel();
    inside_ = false;
    zoomed_ = false;
    // The zoom doubles the points per row, so the pull is halved with it.
    pull_ *= 0.5;
    if (slot_ && slot_->zoomedLead > 0) pictureIsCurrent_ = false;
    layout(true);
    QPointer<ScreenPaper> self(this);
    // The throw measures the paper and its picture, so it waits 0.25 seconds for the paper to
    // reach its normal size. If the print has left the strip by then, printFrame finds no index
    // and the throw ends in recover.
    clock_.callAfter(unzoomWait, [self, print, style, mouse] {
        if (self) self->throwAway(print, style, mouse);
    });
}

void ScreenPaper::throwAway(const Hanging& print, std::optional<ThrowAway::Style> style, ScreenPoint mouse) {
    const ThrowAway::Style chosen = style ? *style : automaticThrow(print);
    // Recorded even if the throw then fails to start, so the next automatic pick counts it as the
    // last one.
    lastThrow_ = chosen;
    bool started = false;
    switch (chosen) {
    case ThrowAway::plane:
        started = throwPlane(print, mouse);
        break;
    case ThrowAway::fire:
        started = throwFire(print);
        break;
    case ThrowAway::shredder:
        started = throwShredder(print);
        break;
    case ThrowAway::toss:
        started = throwToss(print);
        break;
    }
    if (!started) recover();
}

// The print is still in the strip at this point, since only launched schedules its removal.
void ScreenPaper::recover() {
    discarding_ = false;
    refresh();
}

// Needs slot_ to be set; the throw methods check it before they call.
std::shared_ptr<PaperPanel> ScreenPaper::sharedCanvas(double left, double right, LayerView** view) const {
    Canvas canvas = makeCanvas(*slot_, left, right);
    *view = canvas.view;
    // Ends from inside the animation's last callback: the window goes once that has returned.
    return std::shared_ptr<PaperPanel>(canvas.panel.release(), [](PaperPanel* panel) { panel->deleteLater(); });
}

// The callback shares ownership of the canvas, so the window lives at least as long as the
// callback does. keepsAnimation says whether the throw left its animation in thrown_.
ThrowDrivers::Done ScreenPaper::throwDone(std::shared_ptr<PaperPanel> canvas, bool keepsAnimation) {
    QPointer<ScreenPaper> self(this);
    return [self, canvas = std::move(canvas), keepsAnimation] {
        canvas->orderOut();
        if (!self) return;
        ScreenPaper& paper = *self;
        // The animation calling this may be the one let go here; nothing of it is touched after.
        ThrowDrivers::Running ended;
        // Moved out instead of reset, so the animation is let go when this call returns, after the
        // refresh.
        if (keepsAnimation) ended = std::exchange(paper.thrown_, nullptr);
        paper.discarding_ = false;
        // Removing the last print has already hidden the paper, so an empty strip needs no
        // refresh.
        if (!paper.strip_.isEmpty()) paper.refresh();
    };
}

// The last step of a successful throw. thrown_ holds the animation until the callback lets it go.
// The canvas comes to the front before the removal is scheduled, so the moving copy covers the
// print before the strip closes up beneath it.
bool ScreenPaper::launched(ThrowDrivers::Running animation, PaperPanel& canvas, const Hanging& print) {
    thrown_ = std::move(animation);
    canvas.orderFrontRegardless();
    removeAfter(print, leaveDelay);
    return true;
}

bool ScreenPaper::throwPlane(const Hanging& print, ScreenPoint mouse) {
    if (!slot_) return false;
    const std::optional<TornPicture> torn = tornPicture(print);
    if (!torn) return false;
    LayerView* view = nullptr;
    const ScreenRect screen = slot_->screen.frame;
    std::shared_ptr<PaperPanel> canvas = sharedCanvas(screen.minX(), screen.maxX(), &view);
    const ScreenRect origin = canvas->frame();
    const ThrowDrivers::Sheet sheet{view, torn->picture, onCanvas(torn->frame, origin), slot_->scale,
                                    strip_.count() == 1};
    const Vec2 from{mouse.x - origin.x, mouse.y - origin.y};
    ThrowDrivers::Running plane = throwDrivers.plane(sheet, from, throwDone(canvas, true), *random);
    if (!plane) return false;
    return launched(std::move(plane), *canvas, print);
}

bool ScreenPaper::throwFire(const Hanging& print) {
    if (!slot_ || !panel_) return false;
    const std::optional<TornPicture> torn = tornPicture(print);
    if (!torn) return false;
    // The paper can hang past the screen's bottom, so only the part that shows, with a small
    // margin, is burnt.
    const auto [visible, rect] = visiblePart(std::optional<RgbaPicture>(*torn->picture), torn->frame, *slot_);
    if (!visible) return false;
    LayerView* view = nullptr;
    const ScreenRect paper = panel_->frame();
    std::shared_ptr<PaperPanel> canvas = sharedCanvas(paper.minX() - fireMargin, paper.maxX() + fireMargin, &view);
    const ThrowDrivers::Sheet sheet{view, shared(visible), onCanvas(rect, canvas->frame()), slot_->scale,
                                    strip_.count() == 1};
    ThrowDrivers::Running fire = throwDrivers.fire(sheet, throwDone(canvas, true), *random);
    if (!fire) return false;
    return launched(std::move(fire), *canvas, print);
}

bool ScreenPaper::throwShredder(const Hanging& print) {
    if (!slot_ || !panel_ || view_ == nullptr || shownPicture_.isNull()) return false;
    const std::optional<TornPicture> torn = tornPicture(print);
    if (!torn) return false;
    const int t = topRows();
    const int L = strip_.length(t);
    const double k = view_->paper()->bounds().height / std::max(1, L);
    ThrowDrivers::Shred shred;
    shred.wholeStrip = strip_.count() == 1;
    ScreenRect rect = torn->frame;
    if (shred.wholeStrip) {
        // The only print takes the whole paper with it, the blank paper above it included.
        shred.sheet = shared(rgbaPicture(shownPicture_));
        shred.strips = shared(torn->crop(t, L));
        if (!shred.sheet || !shred.strips) return false;
        // For an only print the torn frame already ends at the paper's lower edge, so a greater
        // height extends it up over the blank rows. With L = 600, t = 40 and k = 0.5 the sheet is
        // 300 points high and the strips are 280 long.
        rect.height = L * k;
        shred.length = (L - t) * k;
    } else {
        shred.sheet = torn->picture;
        shred.strips = torn->picture;
        shred.length = rect.height;
    }
    LayerView* view = nullptr;
    const ScreenRect paper = panel_->frame();
    std::shared_ptr<PaperPanel> canvas = sharedCanvas(paper.minX(), paper.maxX(), &view);
    shred.canvas = view->layer() ? view->layer() : Layer::make();
    // Two paper rows in picture pixels, at least 1: 1.5 pixels a row give 3, while 0.2 rounds to 0
    // and is raised to 1.
    shred.gap = std::max(1, int(roundHalfAwayFromZero(2 * torn->rowPixels)));
    shred.frame = onCanvas(rect, canvas->frame());
    shred.edge = 6 * k;
    shred.fall = shredFall;
    shred.scale = slot_->scale;
    // False, because launched gets nullptr below and the callback has no animation to let go.
    throwDrivers.shred(shred, throwDone(canvas, false), *random);
    // The shredder's closure keeps its canvas; nothing else is kept.
    return launched(nullptr, *canvas, print);
}

bool ScreenPaper::throwToss(const Hanging& print) {
    if (!slot_) return false;
    const std::optional<TornPicture> torn = tornPicture(print);
    if (!torn) return false;
    const auto [visible, rect] = visiblePart(std::optional<RgbaPicture>(*torn->picture), torn->frame, *slot_);
    if (!visible) return false;
    LayerView* view = nullptr;
    const ScreenRect screen = slot_->screen.frame;
    std::shared_ptr<PaperPanel> canvas = sharedCanvas(screen.minX(), screen.maxX(), &view);
    const ThrowDrivers::Sheet sheet{view, shared(visible), onCanvas(rect, canvas->frame()), slot_->scale,
                                    strip_.count() == 1};
    // The bin stands in the band below the screen's free area.
    const double floor = slot_->screen.visibleFrame.minY() - screen.minY();
    // floor is a height on the canvas, whose origin is the screen's lower edge: a free area
    // starting 80 points up gives 80.
    ThrowDrivers::Running ball = throwDrivers.toss(sheet, floor, throwDone(canvas, true), *random);
    if (!ball) return false;
    return launched(std::move(ball), *canvas, print);
}

// Looks the print up again once the delay is over, because indexes shift as prints are hung or
// removed; a print already gone is left alone. discarding_ stays set here, as the animation is
// still running.
void ScreenPaper::removeAfter(const Hanging& print, double delay) {
    QPointer<ScreenPaper> self(this);
    clock_.callAfter(seconds(delay), [self, print] {
        if (!self) return;
        ScreenPaper& paper = *self;
        const std::optional<int> i = paper.index(print);
        if (!i) return;
        paper.strip_.remove(*i);
        // Has to precede the layout, since the picture still shows the removed print.
        paper.pictureIsCurrent_ = false;
        if (paper.strip_.isEmpty())
            paper.hide();
        else
            paper.layout(false);
    });
}

} // namespace quillop
