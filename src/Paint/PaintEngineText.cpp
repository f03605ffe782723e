// Text boxes: their set text and its cache, their place on the document, typing and nudging.
#include "Paint/PaintEngine.h"

#include "Paint/DisplayFonts.h"
#include "Paint/EditorOps.h"
#include "Paint/StickerWordsFit.h"
#include "Paint/TextRendering.h"
#include "Paint/TypingLimits.h"

#include <QString>

#include <algorithm>

namespace quillop {

namespace {

// Exactly one Unicode scalar in well-formed UTF-8.
bool isOneScalar(std::string_view key) {
    // Ill-formed bytes decode to replacement characters, which do not encode back to the same
    // bytes. An empty key and a key name of several letters fail on the count.
    const QList<uint> scalars = QString::fromUtf8(key.data(), qsizetype(key.size())).toUcs4();
    return scalars.size() == 1 &&
           QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.data()), 1).toStdString() == key;
}

// The lines after one key; none when the key is not one the text takes.
std::optional<std::vector<std::string>> typed(std::vector<std::string> lines, std::string_view key,
                                              TypingLimits limits) {
    // Gives back() a line to work on. Typing happens only at the end of the last line.
    if (lines.empty()) lines.emplace_back();
    // At the line limit the lines come back unchanged instead of as none, so type still reports
    // the key as taken.
    if (key == "Enter" || key == "Return") {
        if (lines.size() < limits.lines) lines.emplace_back();
    } else if (key == "Backspace") {
        // On an empty last line Backspace removes the line itself, but the first line stays.
        if (!lines.back().empty())
            removeLastScalar(lines.back());
        else if (lines.size() > 1)
            lines.pop_back();
    } else {
        // A key that is not one character is refused with none; a character beyond the line's
        // limit is taken and dropped.
        if (!isOneScalar(key)) return std::nullopt;
        if (scalarCount(lines.back()) < limits.scalars) lines.back() += key;
    }
    return lines;
}

} // namespace

// Lays the words out once and keeps the result by words. The ink holds the letters and the paper
// holds the line boxes behind them, both in bitmaps of the same size.
SetText PaintEngine::setText(const TextWords& words) const {
    if (auto hit = setTexts_.find(words)) return *hit;

    std::vector<std::string> lines = words.lines;
    if (lines.empty()) lines.emplace_back();
    const DisplayFonts fonts = ChosenFonts::current();
    const TextMetrics metrics = textMetrics(words.style.font, words.style.size, words.style.face, words.grid, fonts);
    // Laid out from 0, 0, so the result does not depend on where the block stands; docPoint of the
    // block maps it to the document.
    const LaidOutLines laid = layOutLines(lines, words.style, 0, 0, 0, words.grid, fonts);
    const Point caret{laid.endX, laid.endY};

    // Every line's box and ink; with no text at all, the caret bar alone.
    Rect bounds{caret.x, caret.y - metrics.ascent, caret.x + 1, caret.y + metrics.descent};
    // The first rectangle that is not empty replaces the caret bar instead of joining it, so the
    // caret does not widen the picture of real text.
    bool first = true;
    auto add = [&](const Rect& r) {
        if (r.isEmpty()) return;
        bounds = first ? r
                       : Rect{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                              std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        first = false;
    };
    for (const TextLine& line : laid.lines) {
        add(line.box);
        // Ink may reach outside its line's box. Joining both keeps such dots inside the bitmaps
        // allocated below.
        const Rect ink = line.ink.inkBounds();
        add({line.left + ink.left, line.top + ink.top, line.left + ink.right, line.top + ink.bottom});
    }

    SetText set;
    set.ink = Bitmap(bounds.width(), bounds.height());
    set.paper = Bitmap(bounds.width(), bounds.height());
    for (const TextLine& line : laid.lines) {
        // Subtracting the bounds' corner moves layout coordinates to bitmap coordinates: with
        // bounds.left at -2, a dot at -2 goes to column 0.
        const Rect box = line.box.intersection(bounds);
        for (std::int64_t y = box.top; y < box.bottom; ++y)
            for (std::int64_t x = box.left; x < box.right; ++x) set.paper.setDot(x - bounds.left, y - bounds.top, 1);
        for (std::int64_t r = 0; r < line.ink.height(); ++r)
            for (std::int64_t c = 0; c < line.ink.width(); ++c)
                if (line.ink.dot(c, r) != 0) set.ink.setDot(line.left + c - bounds.left, line.top + r - bounds.top, 1);
    }
    // Callers need this offset to put the bitmap back where the layout had it, as textBounds does.
    set.left = bounds.left;
    set.top = bounds.top;
    set.caret = caret;
    set.ascent = metrics.ascent;
    set.descent = metrics.descent;
    setTexts_.insert(words, set);
    return set;
}

// Maps the first and last dots of the picture, since a turn can change which of them is leftmost
// or topmost. Dots (40, 10) and (31, 29) give 31 to 41 across and 10 to 30 down, the ends being
// exclusive.
Rect PaintEngine::textBounds(const TextBlock& block) const {
    const SetText set = setText(block.words);
    const Point a = block.docPoint({set.left, set.top});
    const Point b = block.docPoint({set.left + set.ink.width() - 1, set.top + set.ink.height() - 1});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

// True means the key was taken, even if nothing changed; false means there is nothing to type into
// or the key is not one for text. An open text box comes before a sticker with words.
bool PaintEngine::type(std::string_view key) {
    std::vector<std::string> before;
    TypingLimits limits = boxLimits;
    if (text_) {
        before = text_->words.lines;
    } else if (sticker_ && stickerSpec(sticker_->kind).words) {
        before = splitLines(sticker_->words);
        limits = stickerLimits;
    } else {
        return false;
    }
    std::optional<std::vector<std::string>> after = typed(before, key, limits);
    if (!after) return false;
    // typed turns no lines into one empty line. Doing the same here makes Backspace in an empty
    // box compare as no change, and so leave no undo step.
    if (before.empty()) before.emplace_back();
    if (*after == before) return true;

    // Recorded before the words change, so the snapshot holds the text from before the run of
    // typing.
    record("type");
    if (text_)
        text_->words.lines = std::move(*after);
    else
        sticker_->words = joinedLines(*after);
    dirty_ = true;
    changed();
    return true;
}

// dx and dy are directions on the screen; the turn makes them document directions before any limit
// is applied.
void PaintEngine::nudge(std::int64_t dx, std::int64_t dy, std::int64_t step) {
    const Point d = Point{dx * step, dy * step}.turned(turn_);
    std::optional<Rect> box;
    if (text_)
        box = textBounds(*text_);
    else if (sticker_)
        box = sticker_->rect;
    if (!box) return;

    // Inside the document; a box larger than it moves only within the overlap.
    auto clamp = [](std::int64_t v, std::int64_t a, std::int64_t b) {
        return std::clamp(v, std::min(a, b), std::max(a, b));
    };
    // A box whose left edge is at 3 and is nudged by -8 moves by -3. Once it is at the edge the
    // move is 0, and no step is recorded.
    const std::int64_t mx = clamp(d.x, -box->left, doc_.width() - box->right);
    const std::int64_t my = clamp(d.y, -box->top, doc_.height() - box->bottom);
    if (mx == 0 && my == 0) return;

    // An empty box moves without an undo step: it vanishes when committed.
    if (!text_ || text_->hasWords()) {
        record("nudge");
        dirty_ = true;
    }
    if (text_) {
        text_->at = {text_->at.x + mx, text_->at.y + my};
    } else {
        sticker_->rect = {sticker_->rect.left + mx, sticker_->rect.top + my, sticker_->rect.right + mx,
                          sticker_->rect.bottom + my};
    }
    changed();
}

} // namespace quillop
