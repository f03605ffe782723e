/*
 * Sizes and places the panel, the paper in it and the buttons for the target print. layout() works
 * out the frame from the slot, the zoom and the pull, and sets the layer to its final values; an
 * animated one first widens the panel and lets zoomDone() fit it afterwards. Each layout that goes
 * ahead raises layouts_, by which zoomDone() tells whether its own is still the latest. follow()
 * moves the paper alone, for a drag. Layer positions are relative to the panel, with y upward, so
 * a new panel frame means a new position for the paper.
 */
#include "PrintRendering/PaperModels/PaperPicture.h"
#include "PrintRendering/PaperModels/RgbaPictureImage.h"
#include "Quillop/Layers/Layer.h"
#include "Quillop/Layers/Transaction.h"
#include "Quillop/ScreenPaper/PaperGeometry.h"
#include "Quillop/ScreenPaper/PaperPanel.h"
#include "Quillop/ScreenPaper/PaperView.h"
#include "Quillop/ScreenPaper/ScreenPaper.h"

#include <QPointer>

#include <algorithm>

namespace quillop {

namespace {

// The paper above its torn edge, which casts no shadow.
QPainterPath shadowPathOf(double width, double height, double zoom) {
    QPainterPath path;
    // With y upward the part left out is at the bottom: 3 points, or 6 when zoomed.
    path.addRect(QRectF(0, 3 * zoom, width, height - 3 * zoom));
    return path;
}

ScreenRect unite(const ScreenRect& a, const ScreenRect& b) {
    const double left = std::min(a.minX(), b.minX());
    const double bottom = std::min(a.minY(), b.minY());
    return {left, bottom, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - bottom};
}

} // namespace

// Needs slot_ set, as layout() makes sure. At scale 1 the unzoomed paper has half a pixel to a dot
// and gets the halved picture, while zoomed it has one and gets the full picture; at scale 2 the
// full one serves both. A failed render leaves a null picture that counts as current, so it is not
// tried again until pictureIsCurrent_ is cleared.
const QImage& ScreenPaper::chosenPicture() {
    if (!pictureIsCurrent_) {
        picture_ = Picture{};
        if (std::optional<RgbaPicture> full = strip_.render(slot_->width, topRows())) {
            picture_.pixels = std::make_shared<const RgbaPicture>(std::move(*full));
            picture_.full = toImage(picture_.pixels);
        }
        pictureIsCurrent_ = true;
    }
    // Below a pixel a dot the paper shows the strip halved in linear light, made once for each picture.
    if (slot_->scale * 0.5 * (zoomed_ ? 2 : 1) >= 1 || picture_.full.isNull()) return picture_.full;
    if (picture_.half.isNull())
        if (std::optional<RgbaPicture> half = PaperPicture::halve(*picture_.pixels))
            picture_.half = toImage(std::make_shared<const RgbaPicture>(std::move(*half)));
    return picture_.half;
}

void ScreenPaper::layout(bool animated) {
    if (!slot_ || !panel_ || view_ == nullptr) return;
    const int generation = ++layouts_;
    const int T = topRows();
    const double s = slot_->scale;
    const double zoom = zoomed_ ? 2 : 1;
    const double W = PaperGeometry::points(slot_->width, zoomed_, s);
    const double H = PaperGeometry::points(strip_.length(T), zoomed_, s);
    pull_ = PaperGeometry::clampPull(pull_, H, PaperGeometry::room(*slot_));
    const ScreenRect F = PaperGeometry::panelFrame(*slot_, W, H, pull_);

    Layer& paper = *view_->paper();
    // This and the panel's old frame are read before anything moves. The values are those on show,
    // so a zoom turned round halfway starts from where it had got to.
    const LayerValues old = paper.presentation();
    const ScreenRect O = panel_->frame();
    // While the zoom runs, the panel covers both the old and the new paper.
    const ScreenRect shown = animated ? unite(F, O) : F;
    panel_->setFrame(shown);

    Transaction transaction;
    paper.removeAnimation("zoom");
    paper.setContentsScale(s);
    view_->layer()->setContentsScale(s);
    const QImage& picture = chosenPicture();
    if (paper.contents().isNull() != picture.isNull() || paper.contents().cacheKey() != picture.cacheKey())
        paper.setContents(picture);
    shownPicture_ = picture;
    const CanvasRect bounds{0, 0, W, H};
    // Screen coordinates less the panel's origin: a middle of 700 in a panel that starts at 600
    // gives x 100.
    const Vec2 position{slot_->middle - shown.minX(), slot_->top + pull_ + dragged_ - shown.minY()};
    const QPainterPath shadow = shadowPathOf(W, H, zoom);
    paper.setBounds(bounds);
    paper.setPosition(position);
    paper.setShadowPath(shadow);
    if (animated) {
        zooming_ = true;
        QPointer<ScreenPaper> self(this);
        transaction.setCompletion([self, generation, F] {
            if (self) self->zoomDone(generation, F);
        });
        // From where the paper showed, in the panel's new coordinates.
        const Vec2 from{O.minX() + old.position.x - shown.minX(), O.minY() + old.position.y - shown.minY()};
        AnimationGroup zoomGroup({basicAnimation("bounds", old.bounds, bounds),
                                  basicAnimation("position", from, position),
                                  basicAnimation("shadowPath", old.shadowPath.value_or(QPainterPath()), shadow)});
        zoomGroup.duration = 0.2;
        zoomGroup.timing = TimingFunction::easeInEaseOut();
        paper.addAnimation(zoomGroup, "zoom");
    }
    transaction.commit();
    placeButtons(0);
}

void ScreenPaper::zoomDone(int generation, const ScreenRect& frame) {
    zooming_ = false;
    // Once a later layout() or away() has raised layouts_, this frame is out of date and the panel
    // must not take it.
    if (layouts_ == generation) {
        finishZoom(frame);
        return;
    }
    placeButtons(0);
}

void ScreenPaper::finishZoom(const ScreenRect& frame) {
    if (!slot_ || !panel_ || view_ == nullptr) return;
    panel_->setFrame(frame);
    // The panel's origin may have changed, so the paper is placed anew to stay at the same spot on
    // the screen.
    view_->paper()->setPosition({slot_->middle - frame.minX(), slot_->top + pull_ + dragged_ - frame.minY()});
    placeButtons(0);
    // At the new size a resting pointer may be over another print, or off the paper.
    refresh();
}

void ScreenPaper::follow() {
    if (!slot_ || !panel_ || view_ == nullptr) return;
    Layer& paper = *view_->paper();
    paper.setPosition({paper.position().x, slot_->top + pull_ + dragged_ - panel_->frame().minY()});
}

void ScreenPaper::placeButtons(double slide) {
    if (view_ == nullptr) return;
    PaperButtons& buttons = view_->buttons();
    Layer& strip = *buttons.layer();
    // No target, or one no longer on the strip, gives -1 and hides the buttons.
    const int i = target_ ? index(*target_).value_or(-1) : -1;
    const bool shows = slot_ && panel_ && i >= 0 && zoomed_ && !zooming_ && !isFeeding_ && !discarding_;
    if (!shows) {
        buttonsBand_.reset();
        if (!buttons.isShown) return;
        buttons.isShown = false;
        BasicAnimation fade = basicAnimation("opacity", strip.presentation().opacity, 0.0);
        fade.duration = 0.15;
        strip.setOpacity(0);
        strip.addAnimation(fade, "opacity");
        buttons.highlighted.reset();
        buttons.refresh();
        return;
    }
    const Layer& paper = *view_->paper();
    const int T = topRows();
    const double rowHeight = paper.bounds().height / std::max(1, strip_.length(T));
    // Rows count from the top while y runs upward: with the paper's top at 500 and 1 point a row,
    // a print starting at row 120 has its top at 380.
    const double printTop = paper.position().y - strip_.range(i, T).lower * rowHeight;
    // The bottom edge of the housing, or the panel's top beside none.
    const double visibleTop = slot_->top - slot_->hidden - panel_->frame().minY();
    const PaperGeometry::ButtonsPlace place =
        PaperGeometry::buttonsPlace(paper.position(), printTop, i == 0, rowHeight, visibleTop);
    buttonsBand_ = place.band;

    const Vec2 before = strip.presentation().position;
    strip.setFrame(place.frame);
    const Vec2 after = strip.position();
    // Buttons already on show slide to the new place, or jump there when slide is 0; hidden ones
    // are placed first and then fade in.
    if (buttons.isShown) {
        if (slide > 0 && before != after) {
            BasicAnimation move = basicAnimation("position", before, after);
            move.duration = slide;
            move.timing = TimingFunction::easeInEaseOut();
            strip.addAnimation(move, "slide");
        }
        return;
    }
    buttons.isShown = true;
    BasicAnimation fade = basicAnimation("opacity", strip.presentation().opacity, 1.0);
    fade.duration = 0.15;
    strip.setOpacity(1);
    strip.addAnimation(fade, "opacity");
}

} // namespace quillop
