// Saving the document as a record and loading one. A loaded record comes from outside: its sizes, places and
// texts are held within what the editor itself could have made before anything is drawn from them.
#include "Paint/PaintEngine.h"

#include "Paint/Brushes.h"
#include "Paint/DefaultPatterns.h"
#include "Paint/SelectionOps.h"
#include "Paint/StickerWordsFit.h"
#include "Paint/Strikes.h"
#include "Paint/TypingLimits.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace quillop {

namespace {

// No document reaches this far; a box or sticker placed farther out is not one the editor made.
constexpr std::int64_t farthestPlace = 1'000'000;
// A sticker larger than any document on a side is not one the editor made either.
constexpr std::int64_t largestStickerSide = PaintMeasures::maxHeight;
// The pen widths that load accepts; any other value in a record is ignored.
constexpr std::array<std::int64_t, 4> lineSizes{1, 2, 4, 8};

// Both limits are included. Once two coordinates pass, their difference is at most 2,000,000, so
// sizes can be computed without overflow.
bool withinReach(std::int64_t v) {
    return v >= -farthestPlace && v <= farthestPlace;
}

// The clear flag is written only when it is set; loadedTexts reads a missing flag as false.
SavedPicture::FloatingText savedText(const TextBlock& block) {
    SavedPicture::FloatingText out;
    out.at = {block.at.x, block.at.y};
    out.turn = block.turn;
    out.words = {block.words.lines, block.words.style, block.words.grid};
    if (block.clear) out.clear = true;
    return out;
}

// The kind is stored as text, which loadedStickers turns back with stickerKindFromRaw, and the
// optional fill as its plain pattern rows.
SavedPicture::FloatingSticker savedSticker(const Sticker& sticker) {
    SavedPicture::FloatingSticker out;
    out.kind = std::string(rawValue(sticker.kind));
    out.rect = {sticker.rect.left, sticker.rect.top, sticker.rect.right, sticker.rect.bottom};
    out.turn = sticker.turn;
    if (sticker.fill) out.fill = std::vector<std::uint8_t>(sticker.fill->rows.begin(), sticker.fill->rows.end());
    out.words = sticker.words;
    return out;
}

template <typename From, typename To, typename F> std::vector<To> mapped(const std::vector<From>& items, F f) {
    std::vector<To> out;
    out.reserve(items.size());
    for (const From& item : items) out.push_back(f(item));
    return out;
}

// Every text style taken from a record passes through here, both those of text boxes and the
// current one.
TextStyle drawableStyle(TextStyle style) {
    style.size = drawableTextSize(style.size);
    return style;
}

// The bytes a strict Base64 text stands for.
std::int64_t base64Bytes(std::string_view text) {
    // Four characters stand for three bytes, less one for each padding sign: eight characters
    // ending in a single = give 6 - 1 = 5 bytes.
    const std::int64_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    return std::int64_t(text.size() / 4 * 3) - padding;
}

} // namespace

// Saves what is on show without ending any work in progress: floating items are merged into
// copies, and the engine itself stays unchanged.
SavedPicture PaintEngine::save() const {
    Bitmap picture = doc_;
    // The selection is stamped into the copy only, so it is part of the saved picture while it
    // still floats in the editor.
    if (selection_) stampSelection(*selection_, picture);

    SavedPicture out;
    out.name = name_;
    out.scale = scale_;
    out.height = picture.height();
    out.bits = picture.base64();
    // load decodes the revert picture with the width of the current scale, so one of another width
    // could not be read back and is left out.
    if (saved_ && saved_->doc.width() == picture.width()) out.saved = saved_->doc.base64();
    out.dirty = dirty_;
    for (const Pattern& p : patterns_) out.patterns.emplace_back(p.rows.begin(), p.rows.end());
    out.brush = brush_;
    out.patIndex = patIndex_;
    out.lineSize = lineSize_;
    out.border = border_;
    out.textStyle = textStyle_;
    out.texts = mapped<TextBlock, SavedPicture::FloatingText>(committedTexts(), savedText);
    // Written as an empty list when there is no revert state. load looks at the revert texts and
    // stickers only when a revert picture was accepted.
    out.savedTexts =
        mapped<TextBlock, SavedPicture::FloatingText>(saved_ ? saved_->texts : std::vector<TextBlock>{}, savedText);
    std::vector<Sticker> stickers = stickers_;
    // The sticker being edited is added last to a copy of the list, and so is loaded as an
    // ordinary placed one.
    if (sticker_) stickers.push_back(*sticker_);
    out.stickers = mapped<Sticker, SavedPicture::FloatingSticker>(stickers, savedSticker);
    out.savedStickers = mapped<Sticker, SavedPicture::FloatingSticker>(
        saved_ ? saved_->stickers : std::vector<Sticker>{}, savedSticker);
    out.turn = turn_;
    return out;
}

// Used for the current texts and the revert texts alike. A box out of reach is dropped by itself
// and does not make the load fail.
std::vector<TextBlock> PaintEngine::loadedTexts(const std::vector<SavedPicture::FloatingText>& texts) {
    std::vector<TextBlock> out;
    for (const SavedPicture::FloatingText& text : texts) {
        if (!withinReach(text.at.x) || !withinReach(text.at.y)) continue;
        TextBlock block;
        // Records carry no IDs, so each box gets a new one from the engine's own sequence.
        block.id = takeID();
        block.at = {text.at.x, text.at.y};
        // Keeps the turn within 0 to 3 quarter turns, also for odd input: 5 becomes 1 and -1
        // becomes 3.
        block.turn = text.turn & 3;
        block.words = {cutToLimits(text.words.lines, boxLimits), drawableStyle(text.words.style), text.words.grid};
        block.clear = text.clear.value_or(false);
        out.push_back(std::move(block));
    }
    return out;
}

std::vector<Sticker> PaintEngine::loadedStickers(const std::vector<SavedPicture::FloatingSticker>& stickers) {
    std::vector<Sticker> out;
    for (const SavedPicture::FloatingSticker& s : stickers) {
        const std::optional<StickerKind> kind = stickerKindFromRaw(s.kind);
        // A fill must have exactly the eight rows of a pattern, so this comes before the Pattern
        // is built from it.
        if (!kind || (s.fill && s.fill->size() != 8)) continue;
        const SavedPicture::Box& r = s.rect;
        if (!withinReach(r.left) || !withinReach(r.top) || !withinReach(r.right) || !withinReach(r.bottom)) continue;
        if (r.right <= r.left || r.bottom <= r.top) continue;
        // The reach test above has to run first: it bounds the coordinates, so these subtractions
        // cannot overflow.
        if (r.right - r.left > largestStickerSide || r.bottom - r.top > largestStickerSide) continue;
        Sticker sticker;
        sticker.id = takeID();
        sticker.kind = *kind;
        sticker.rect = {r.left, r.top, r.right, r.bottom};
        sticker.turn = s.turn & 3;
        if (s.fill) sticker.fill = Pattern(std::span<const std::uint8_t>(*s.fill));
        // The limits work on separate lines, so the words are split, cut and joined again.
        sticker.words = joinedLines(cutToLimits(splitLines(s.words), stickerLimits));
        out.push_back(std::move(sticker));
    }
    return out;
}

// Returns false only for a bad scale or height or an unreadable picture. Later faults in the
// record cost just the item or setting concerned.
bool PaintEngine::load(const SavedPicture& p) {
    // The scale is a divisor just below, so zero must be refused here.
    if (p.scale < 1 || p.scale > 4 || p.height < 1) return false;
    const std::int64_t width = PaintMeasures::paperWidth / p.scale;
    const std::int64_t rowLimit = PaintMeasures::maxHeight / p.scale;
    // A stated height above the limit for this scale is lowered to it before decoding.
    std::optional<Bitmap> picture = Bitmap::fromBase64(width, std::min(p.height, rowLimit), p.bits);
    if (!picture) return false;

    // Everything that can refuse the record has been checked by now, so a failed load leaves the
    // open document untouched. The remaining values are then laid over the new document.
    startDocument(p.scale, picture->height(), p.name, std::move(picture));

    // A revert picture of less than one row is none; it is held to the same row limit as the picture.
    if (p.saved && Bitmap::fromBase64(width, 0, *p.saved)) {
        // The record has no height for the revert picture, so it is worked out from the byte
        // count: 412 bytes at a width of 320 are 3296 bits, which is 10 whole rows.
        const std::int64_t rows = std::min(base64Bytes(*p.saved) * 8 / width, rowLimit);
        if (rows >= 1) {
            Saved revert{*Bitmap::fromBase64(width, rows, *p.saved), {}, {}};
            revert.texts = loadedTexts(p.savedTexts.value_or(std::vector<SavedPicture::FloatingText>{}));
            revert.stickers = loadedStickers(p.savedStickers.value_or(std::vector<SavedPicture::FloatingSticker>{}));
            saved_ = std::move(revert);
        }
    }
    texts_ = loadedTexts(p.texts.value_or(std::vector<SavedPicture::FloatingText>{}));
    stickers_ = loadedStickers(p.stickers.value_or(std::vector<SavedPicture::FloatingSticker>{}));
    turn_ = p.turn.value_or(0) & 3;
    dirty_ = p.dirty;

    // The palette is taken whole or not at all, as a mixture would make pattern indexes point at
    // the wrong entries.
    const bool paletteFits = p.patterns.size() == defaultPatterns().size() &&
                             std::ranges::all_of(p.patterns, [](const auto& rows) { return rows.size() == 8; });
    if (paletteFits) {
        patterns_.clear();
        for (const auto& rows : p.patterns) patterns_.emplace_back(std::span<const std::uint8_t>(rows));
    }
    // An index out of range is ignored, and the value already set stays.
    if (p.brush >= 0 && p.brush < std::int64_t(Brushes::all().size())) brush_ = p.brush;
    // Checked after the palette is settled, because the index must fit the patterns now in use.
    if (p.patIndex >= 0 && p.patIndex < std::int64_t(patterns_.size())) patIndex_ = p.patIndex;
    if (std::ranges::find(lineSizes, p.lineSize) != lineSizes.end()) lineSize_ = p.lineSize;
    border_ = p.border;
    textStyle_ = drawableStyle(p.textStyle);
    changed();
    return true;
}

} // namespace quillop
