// The window picture: the visible part of the document as it looks, turned with the view and magnified in
// fat bits, with the editing marks drawn over it.
#include "Paint/PaintEngine.h"

#include "Paint/RoundHalfUp.h"
#include "Paint/SelectionOps.h"
#include "Paint/StickerKind.h"

#include <algorithm>
#include <cstdlib>

namespace quillop {

namespace {

using Dot = WindowPicture::Dot;

// A fat cell paints 7 × 7 of its 8 × 8 dots; the eighth row and column stay background.
constexpr std::int64_t fatBlock = 7;
// The actual-size preview in fat bits: at most this many screen dots, its ring's corner at (4, 4).
constexpr std::int64_t previewWidth = 96;
constexpr std::int64_t previewHeight = 64;
constexpr std::int64_t previewInset = 4;

// The picture being composed, addressed by document dots through the view's turn.
class Canvas {
public:
    // cols_ and rows_ are computed from turn_, so the members must stay declared in this order.
    // Outside fat bits the picture has one dot for each document dot, and scale_ plays no part in
    // its size.
    Canvas(const Viewport& v, std::int64_t turn, bool fat)
        : v_(v), turn_(turn & 3), z_(fat ? PaintMeasures::fatZoom : 1), cols_(turn_ & 1 ? v.height : v.width),
          rows_(turn_ & 1 ? v.width : v.height) {
        picture_.width = cols_ * z_;
        picture_.height = rows_ * z_;
        picture_.dots.assign(std::size_t(picture_.width * picture_.height), Dot::white);
    }

    std::int64_t columns() const { return cols_; }
    std::int64_t rows() const { return rows_; }
    // Moves the picture out, so this has to be the last call on a canvas.
    WindowPicture take() { return std::move(picture_); }
    void fill(Dot dot) { std::fill(picture_.dots.begin(), picture_.dots.end(), dot); }
    // Does not check its position; plotDot and invertDot go through cell first, and other callers
    // must stay inside the picture.
    void set(std::int64_t px, std::int64_t py, Dot dot) { picture_.dots[std::size_t(py * picture_.width + px)] = dot; }

    // The document dot a screen cell shows.
    Point docDot(std::int64_t c, std::int64_t r) const {
        // The inverse of cell, so the two switches must change together. At turn 1, cell (0, 0)
        // shows the dot (v_.x, v_.y + v_.height - 1), and cell takes that dot back to (0, 0).
        switch (turn_) {
        case 1:
            return {v_.x + r, v_.y + v_.height - 1 - c};
        case 2:
            return {v_.x + v_.width - 1 - c, v_.y + v_.height - 1 - r};
        case 3:
            return {v_.x + v_.width - 1 - r, v_.y + c};
        default:
            return {v_.x + c, v_.y + r};
        }
    }

    // The screen cell of a document dot, when it is on screen.
    std::optional<Point> cell(std::int64_t x, std::int64_t y) const {
        const std::int64_t dx = x - v_.x, dy = y - v_.y;
        Point c;
        switch (turn_) {
        case 1:
            c = {v_.height - 1 - dy, dx};
            break;
        case 2:
            c = {v_.width - 1 - dx, v_.height - 1 - dy};
            break;
        case 3:
            c = {dy, v_.width - 1 - dx};
            break;
        default:
            c = {dx, dy};
            break;
        }
        // Tested after the turn, because cols_ and rows_ are counted along the screen.
        if (c.x < 0 || c.y < 0 || c.x >= cols_ || c.y >= rows_) return std::nullopt;
        return c;
    }

    // Calls paint(px, py) for every picture dot of a cell.
    template <typename F> void eachDotOf(Point cell, F paint) {
        // Filling only part of a fat cell leaves the lines between cells in the background colour.
        const std::int64_t n = z_ == 1 ? 1 : fatBlock;
        for (std::int64_t j = 0; j < n; ++j)
            for (std::int64_t i = 0; i < n; ++i) paint(cell.x * z_ + i, cell.y * z_ + j);
    }

    void paintCell(Point cell, Dot dot) {
        eachDotOf(cell, [&](std::int64_t px, std::int64_t py) { set(px, py, dot); });
    }

    // Dots off the screen are dropped, so outlines, guides and handles can be drawn without
    // clipping them first.
    void plotDot(std::int64_t x, std::int64_t y, Dot dot) {
        if (auto c = cell(x, y)) paintCell(*c, dot);
    }

    // Anything that is not black turns black, desktop dots included. Inverting a dot twice in one
    // picture would cancel the mark, so callers pass each dot once.
    void invertDot(std::int64_t x, std::int64_t y) {
        if (auto c = cell(x, y))
            eachDotOf(*c, [&](std::int64_t px, std::int64_t py) {
                Dot& d = picture_.dots[std::size_t(py * picture_.width + px)];
                d = d == Dot::black ? Dot::white : Dot::black;
            });
    }

    // Gives diagonal bands four dots wide that repeat every eight. At phase 0, x + y from 0 to 3
    // is black and from 4 to 7 white; each further phase shifts the bands by one dot.
    static Dot antsColour(std::int64_t x, std::int64_t y, std::int64_t phase) {
        return ((x + y + (phase & 7)) & 4) == 0 ? Dot::black : Dot::white;
    }

    // Draws on the rectangle's own outermost dots, with right and bottom exclusive. Corners are
    // painted twice, harmlessly, since the colour depends only on place and phase.
    void antsRect(const Rect& r, std::int64_t phase) {
        if (r.left < r.right)
            for (std::int64_t x = r.left; x < r.right; ++x) {
                plotDot(x, r.top, antsColour(x, r.top, phase));
                plotDot(x, r.bottom - 1, antsColour(x, r.bottom - 1, phase));
            }
        if (r.top < r.bottom)
            for (std::int64_t y = r.top; y < r.bottom; ++y) {
                plotDot(r.left, y, antsColour(r.left, y, phase));
                plotDot(r.right - 1, y, antsColour(r.right - 1, y, phase));
            }
    }

private:
    Viewport v_;
    std::int64_t turn_;
    std::int64_t z_;
    std::int64_t cols_;
    std::int64_t rows_;
    WindowPicture picture_;
};

bool isInk(const Bitmap& b, Point p) {
    return b.dot(p.x, p.y) != 0;
}

bool inside(const Bitmap& b, Point p) {
    return p.x >= 0 && p.y >= 0 && p.x < b.width() && p.y < b.height();
}

// An outline around this rectangle runs just outside the item and does not cover its edge dots.
Rect grown(const Rect& r) {
    return {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

} // namespace

// Works on a copy, so the document itself stays unmarked. Later stamps cover earlier ones:
// selection, placed stickers, the floating sticker, placed text, then the open text box. stickerAt
// relies on the order of the stickers.
Bitmap PaintEngine::displayedPicture() const {
    Bitmap picture = alt_ ? *alt_ : doc_;
    if (selection_) stampSelection(*selection_, picture);
    for (const Sticker& sticker : stickers_) stampSticker(sticker, picture);
    if (sticker_) stampSticker(*sticker_, picture);
    for (const TextBlock& block : texts_) stampText(block, picture);
    if (text_) stampText(*text_, picture);
    return picture;
}

// phase is the animation counter for both the marching outlines and the blinking caret. Document,
// preview and marks are painted in that order, each over the last.
WindowPicture PaintEngine::windowPicture(std::int64_t phase) const {
    const Bitmap D = displayedPicture();
    const Viewport v = viewport();
    Canvas canvas(v, turn_, fat_);

    // The document, or paper while no window is open.
    if (!windowOpen_) return canvas.take();
    // Cells beyond the document keep this colour. In fat bits they stay white, as the canvas
    // begins.
    if (!fat_) canvas.fill(Dot::desktop);
    for (std::int64_t r = 0; r < canvas.rows(); ++r)
        for (std::int64_t c = 0; c < canvas.columns(); ++c) {
            const Point p = canvas.docDot(c, r);
            // The view can extend past the document, so a cell may have no dot to read.
            if (!inside(D, p)) continue;
            if (isInk(D, p))
                canvas.paintCell({c, r}, Dot::black);
            else if (!fat_)
                canvas.paintCell({c, r}, Dot::white);
        }
    if (fat_) {
        // At scale 1, 48 columns make a preview 48 wide; at scale 3 they would make 144 and are
        // cut to 96. The ring adds a dot on each side.
        const std::int64_t pw = std::min(canvas.columns() * scale_, previewWidth);
        const std::int64_t ph = std::min(canvas.rows() * scale_, previewHeight);
        for (std::int64_t j = 0; j < ph + 2; ++j)
            for (std::int64_t i = 0; i < pw + 2; ++i) {
                const bool ring = i == 0 || j == 0 || i == pw + 1 || j == ph + 1;
                // Each document dot covers scale_ by scale_ preview dots, counted from inside the
                // ring: at scale 2, i of 1 and 2 show column 0 and i of 3 shows column 1.
                const bool ink = !ring && isInk(D, canvas.docDot((i - 1) / scale_, (j - 1) / scale_));
                canvas.set(previewInset + i, previewInset + j, ring || ink ? Dot::black : Dot::white);
            }
    }

    const auto* marquee = gesture_ ? std::get_if<Gesture::Marquee>(&gesture_->kind) : nullptr;
    const bool moving = gesture_ && std::holds_alternative<MoveGesture>(gesture_->kind);
    const auto* textDrag = gesture_ ? std::get_if<TextGesture>(&gesture_->kind) : nullptr;
    const auto* stickerDrag = gesture_ ? std::get_if<StickerGesture>(&gesture_->kind) : nullptr;

    // A marquee with no extent on one axis is not drawn. The dot under the pointer belongs to it,
    // hence the + 1: from (10, 10) to (4, 20) it spans 4 to 11 across and 10 to 21 down.
    if (marquee && marquee->start.x != marquee->current.x && marquee->start.y != marquee->current.y) {
        const Point a = marquee->start, b = marquee->current;
        canvas.antsRect({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1},
                        phase);
    }

    // The outline is left out while a new marquee is drawn or the selection is moved.
    if (selection_ && !marquee && !moving) {
        const Selection& s = *selection_;
        if (!s.mask) {
            canvas.antsRect(s.rect, phase);
        } else {
            const Bitmap& m = *s.mask;
            for (std::int64_t j = 0; j < m.height(); ++j)
                for (std::int64_t i = 0; i < m.width(); ++i) {
                    if (m.dot(i, j) == 0) continue;
                    // A masked dot is on the edge when it lies in the first or last column or has
                    // an unmasked neighbour on one of four sides. Testing the columns first avoids
                    // reading past the row's ends.
                    const bool edge = i == 0 || i == m.width() - 1 || m.dot(i - 1, j) == 0 || m.dot(i + 1, j) == 0 ||
                                      m.dot(i, j - 1) == 0 || m.dot(i, j + 1) == 0;
                    if (!edge) continue;
                    // The colour comes from document coordinates, so the bands run on evenly
                    // around an irregular shape.
                    const std::int64_t x = s.rect.left + i, y = s.rect.top + j;
                    canvas.plotDot(x, y, Canvas::antsColour(x, y, phase));
                }
        }
    }

    // Guides belong to drags that have really moved. A sticker drag with an anchor is a resize and
    // shows none.
    const std::optional<Snap> guides = textDrag && textDrag->moved ? std::optional(textDrag->snap)
                                       : stickerDrag && !stickerDrag->anchor && stickerDrag->moved
                                           ? std::optional(stickerDrag->snap)
                                           : std::nullopt;
    // While guides apply, they replace the outlines of text and sticker, even if neither axis has
    // snapped.
    if (guides) {
        const Rect seen = visibleRect();
        // A snap in x draws the vertical centre line, one in y the horizontal. Every second dot is
        // chosen by document coordinate, so the pattern does not shift with scrolling.
        if (guides->x)
            for (std::int64_t y = seen.top; y < seen.bottom; ++y)
                if (y % 2 == 0) canvas.plotDot(D.width() / 2, y, Dot::black);
        if (guides->y)
            for (std::int64_t x = seen.left; x < seen.right; ++x)
                if (x % 2 == 0) canvas.plotDot(x, D.height() / 2, Dot::black);
    } else if (text_ && text_->hasWords()) {
        // A box without words gets no outline, only its caret.
        canvas.antsRect(grown(textBounds(*text_)), phase);
    } else if (sticker_ && !(stickerDrag && stickerDrag->moved)) {
        const Rect& r = sticker_->rect;
        canvas.antsRect(grown(r), phase);
        // The same formula as the reach in stickerCorner, so the handle drawn is the area that can
        // be grabbed. At scale 1 it is 11 by 11 dots, a black 9 by 9 block with a white rim.
        const std::int64_t h = std::max<std::int64_t>(2, roundHalfUp(5.0 / double(scale_)));
        for (const Point corner : {Point{r.left, r.top}, Point{r.right - 1, r.top}, Point{r.left, r.bottom - 1},
                                   Point{r.right - 1, r.bottom - 1}})
            for (std::int64_t dy = -h; dy <= h; ++dy)
                for (std::int64_t dx = -h; dx <= h; ++dx)
                    canvas.plotDot(corner.x + dx, corner.y + dy,
                                   std::abs(dx) < h && std::abs(dy) < h ? Dot::black : Dot::white);
    }

    // The caret shows for four phases and hides for four, and stays hidden during a text or
    // sticker drag.
    const bool caretShown = (phase & 4) == 0 && !textDrag && !stickerDrag;
    if (caretShown && text_) {
        const SetText set = setText(text_->words);
        // Each dot of the bar is mapped through the block, so the caret turns with its text.
        // Inverting keeps it visible on ink and paper alike.
        for (std::int64_t y = set.caret.y - set.ascent; y < set.caret.y + set.descent; ++y) {
            const Point p = text_->docPoint({set.caret.x, y});
            canvas.invertDot(p.x, p.y);
        }
    } else if (caretShown && sticker_ && stickerSpec(sticker_->kind).words) {
        // setSticker has already turned these dots, so adding the corner of the sticker's
        // rectangle is enough.
        for (const Point& p : setSticker(*sticker_).caret)
            canvas.invertDot(sticker_->rect.left + p.x, sticker_->rect.top + p.y);
    }
    return canvas.take();
}

} // namespace quillop
