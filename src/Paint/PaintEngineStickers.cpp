// Stickers on the canvas: placed from the catalogue, found under a point, resized from their corners,
// snapped while dragged, and drawn through a cache.
#include "Paint/PaintEngine.h"

#include "Paint/DrawnSticker.h"
#include "Paint/RoundHalfUp.h"

#include <algorithm>
#include <cstdlib>

namespace quillop {

namespace {

// The cache key: kind, unturned size, turn, the sticker's own fill and its words.
std::string stickerKey(const Sticker& s, std::int64_t w, std::int64_t h) {
    // The words come last, so spaces in them cannot be mistaken for the separators between the
    // other fields. ID and position stay out, so a sticker that is only dragged keeps finding its
    // entry.
    std::string key = std::string(rawValue(s.kind)) + " " + std::to_string(w) + "\u00D7" + std::to_string(h) + " " +
                      std::to_string(s.turn) + " ";
    if (s.fill)
        for (std::size_t i = 0; i < s.fill->rows.size(); ++i) key += (i ? "," : "") + std::to_string(s.fill->rows[i]);
    return key + " " + s.words;
}

// Half of n, rounded toward minus infinity.
std::int64_t floorHalf(std::int64_t n) {
    // Plain division would give -1 for -3; here it becomes -(4 / 2) = -2.
    return n >= 0 ? n / 2 : -((-n + 1) / 2);
}

// A move along one axis: on the grid when it is on, kept inside the document, held at the centre when near.
std::int64_t snappedAxis(std::int64_t d, bool grid, std::int64_t low, std::int64_t high, std::int64_t size,
                         bool& snapped) {
    // Rounds the move, not the resulting edge, down to a multiple of 8: 13 gives 8 and -3 gives
    // -8.
    if (grid) d = (d >> 3) << 3;
    // A box from 10 to 50 in a document of 100 may move by -10 to 50. For a box larger than the
    // document the two bounds change places, and min and max keep the clamp's range in order.
    d = std::clamp(d, std::min(-low, size - high), std::max(-low, size - high));
    // The same box is centred by a move of (100 - 40) / 2 - 10 = 20, so moves of 16 to 24 land on
    // 20. This comes after the grid and may leave it.
    const std::int64_t centred = floorHalf(size - (high - low)) - low;
    snapped = std::abs(d - centred) < 5;
    return snapped ? centred : d;
}

} // namespace

// sticker_ is overwritten below, so whatever is still floating is committed first. The unnamed
// step never merges with a neighbour in record.
void PaintEngine::placeSticker(StickerKind kind) {
    if (!windowOpen_) return;
    commitSelection();
    commitText();
    commitSticker();
    record(std::nullopt);

    const StickerSpec entry = stickerSpec(kind);
    // The catalogue size counts screen dots; dividing by scale_ gives document dots. No side ends
    // up under 4.
    const std::int64_t s = roundHalfUp(double(entry.size) / double(scale_));
    const std::int64_t a = s >= 5 ? s : 4;
    // The second side is 64/80 of the first: 10 gives 8, while 4 gives 3, which is raised to 4.
    const std::int64_t b0 = roundHalfUp(double(a) * 64 / 80);
    const std::int64_t b = b0 < 5 ? 4 : b0;
    // At an odd quarter turn document rows run across the screen, so the sides swap to keep the
    // sticker upright for the viewer.
    const bool odd = turn_ & 1;
    const std::int64_t w = odd ? b : a;
    const std::int64_t h = odd ? a : b;

    // Centred in what the view shows, and inside the document where it fits.
    const Viewport v = viewport();
    const std::int64_t W = doc_.width(), H = doc_.height();
    // The view can reach past the last row, so it is cut to the document before its middle is
    // taken.
    const std::int64_t L = std::max<std::int64_t>(v.x, 0), R = std::min(v.x + v.width, W);
    const std::int64_t T = std::max<std::int64_t>(v.y, 0), B = std::min(v.y + v.height, H);
    // With 100 to 300 in view and a width of 80, left is 200 - 40 = 160. A sticker wider than the
    // document starts at 0.
    const std::int64_t left =
        std::min(std::max<std::int64_t>(W - w, 0), std::max<std::int64_t>(floorHalf(L + R) - w / 2, 0));
    const std::int64_t top =
        std::min(std::max<std::int64_t>(H - h, 0), std::max<std::int64_t>(floorHalf(T + B) - h / 2, 0));

    sticker_ = Sticker{takeID(), kind,       {left, top, left + w, top + h},
                       turn_,    entry.fill, entry.words ? entry.words->text : std::string()};
    if (!isStickerTool(tool_)) tool_ = Tool::select;
    dirty_ = true;
    changed();
}

// Searches in the reverse of the order displayedPicture stamps them, so the sticker seen on top is
// the one found.
std::optional<Sticker> PaintEngine::stickerAt(std::int64_t x, std::int64_t y) const {
    if (sticker_ && sticker_->rect.contains({x, y})) return sticker_;
    for (auto it = stickers_.rbegin(); it != stickers_.rend(); ++it)
        if (it->rect.contains({x, y})) return *it;
    return std::nullopt;
}

// Returns the corner opposite the one hit, which is the anchor for resizing. The reach is 5 screen
// dots but at least 2 document dots: 5 at scale 1, 2 at scale 4.
std::optional<Point> PaintEngine::stickerCorner(std::int64_t x, std::int64_t y) const {
    if (!sticker_) return std::nullopt;
    const std::int64_t reach = std::max<std::int64_t>(2, roundHalfUp(5.0 / double(scale_)));
    const Rect& r = sticker_->rect;
    // Right and bottom are exclusive, so the last dots are at right - 1 and bottom - 1. Where
    // handles overlap on a small sticker, the first in this list wins.
    const std::array<std::pair<Point, Point>, 4> handles{{{{r.left, r.top}, {r.right - 1, r.bottom - 1}},
                                                          {{r.right - 1, r.top}, {r.left, r.bottom - 1}},
                                                          {{r.left, r.bottom - 1}, {r.right - 1, r.top}},
                                                          {{r.right - 1, r.bottom - 1}, {r.left, r.top}}}};
    for (const auto& [corner, anchor] : handles)
        if (std::abs(x - corner.x) <= reach && std::abs(y - corner.y) <= reach) return anchor;
    return std::nullopt;
}

// The move counts from start, so box must be where the item stood when the pointer was there. Each
// axis snaps on its own.
PaintEngine::SnappedMove PaintEngine::snappedMove(Point start, const Rect& box, Point to) const {
    SnappedMove move;
    move.dx = snappedAxis(to.x - start.x, grid_, box.left, box.right, doc_.width(), move.snap.x);
    move.dy = snappedAxis(to.y - start.y, grid_, box.top, box.bottom, doc_.height(), move.snap.y);
    return move;
}

SetSticker PaintEngine::setSticker(const Sticker& sticker) const {
    const bool odd = sticker.turn & 1;
    const std::int64_t w = odd ? sticker.rect.height() : sticker.rect.width();
    const std::int64_t h = odd ? sticker.rect.width() : sticker.rect.height();
    const std::string key = stickerKey(sticker, w, h);
    if (auto hit = setStickers_.find(key)) return *hit;

    DrawnSticker drawn = drawnSticker(sticker.kind, w, h, sticker.fill, sticker.words);
    // Drawn upright, then turned back against the view's turn at placing, with the caret.
    const std::int64_t k = (-sticker.turn) & 3;
    const std::int64_t pw = drawn.ink.width(), ph = drawn.ink.height();
    SetSticker set{drawn.ink.turned(-sticker.turn), drawn.paper.turned(-sticker.turn), {}};
    for (const Point& p : drawn.caret) {
        switch (k) {
        case 1:
            set.caret.push_back({ph - 1 - p.y, p.x});
            break;
        case 2:
            set.caret.push_back({pw - 1 - p.x, ph - 1 - p.y});
            break;
        case 3:
            set.caret.push_back({p.y, pw - 1 - p.x});
            break;
        default:
            set.caret.push_back(p);
        }
    }
    setStickers_.insert(key, set);
    return set;
}

} // namespace quillop
