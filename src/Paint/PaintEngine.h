#pragma once

#include "Paint/Bitmap.h"
#include "Paint/Gesture.h"
#include "Paint/Mirrors.h"
#include "Paint/PaintClipboard.h"
#include "Paint/Painter.h"
#include "Paint/Pattern.h"
#include "Paint/Point.h"
#include "Paint/Rect.h"
#include "Paint/RenderCache.h"
#include "Paint/SavedPicture.h"
#include "Paint/Selection.h"
#include "Paint/Snapshot.h"
#include "Paint/Sticker.h"
#include "Paint/TextBox.h"
#include "Paint/Tool.h"
#include "Paint/WindowPicture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillop {

// The part of the document the view shows, in document dots, and the screen dots per document dot.
struct Viewport {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t zoom = 1;

    bool operator==(const Viewport&) const = default;
};

// The window picture's size: one picture dot a document dot (eight with fat bits), and its size on screen.
struct ViewSizes {
    std::int64_t pictureWidth = 0;
    std::int64_t pictureHeight = 0;
    std::int64_t screenWidth = 0;
    std::int64_t screenHeight = 0;

    bool operator==(const ViewSizes&) const = default;
};

// Where the boundary above a document row lies on screen: a vertical or horizontal line at `offset` screen
// dots across the view; `step` is +1 when rows grow with rising screen coordinates and −1 otherwise.
struct RowEdge {
    bool vertical = false;
    std::int64_t offset = 0;
    std::int64_t step = 1;

    bool operator==(const RowEdge&) const = default;
};

// The 1-bit paint editor: the document one printer row wide, what floats over it, the tools and settings,
// the view, undo and the clipboard. Every user action is a call on it; after each change it calls onChange
// and then onRedraw. One thread makes every call.
//
// The facets live in files of their own: settings here and in PaintEngine.cpp, the view in
// PaintEngineView.cpp, undo in PaintEngineUndo.cpp, the selection and clipboard in PaintEngineSelection.cpp,
// text boxes in PaintEngineText.cpp, stickers in PaintEngineStickers.cpp and the document as a whole in
// PaintEngineDocument.cpp.
class PaintEngine {
public:
    PaintEngine();

    std::function<void()> onChange;
    std::function<void()> onRedraw;

    // Read access.
    const Bitmap& doc() const { return doc_; }
    const std::string& name() const { return name_; }
    std::int64_t scale() const { return scale_; }
    bool dirty() const { return dirty_; }
    bool windowOpen() const { return windowOpen_; }
    std::int64_t scrollY() const { return scrollY_; }
    std::int64_t turn() const { return turn_; }
    bool fat() const { return fat_; }
    Tool tool() const { return tool_; }
    std::int64_t brush() const { return brush_; }
    std::int64_t patIndex() const { return patIndex_; }
    const std::vector<Pattern>& patterns() const { return patterns_; }
    std::int64_t lineSize() const { return lineSize_; }
    bool border() const { return border_; }
    bool grid() const { return grid_; }
    const Mirrors& mirrors() const { return mirrors_; }
    const TextStyle& textStyle() const { return textStyle_; }
    std::int64_t version() const { return version_; }
    std::int64_t recordedSteps() const { return recordedSteps_; }

    // State and settings.
    const Pattern& currentPattern() const;
    bool canUndo() const { return !past_.empty() || pending_.has_value(); }
    bool canRedo() const { return !future_.empty(); }
    bool hasSelection() const { return selection_.has_value(); }
    bool hasRectSelection() const { return selection_ && selection_->kind == Selection::Kind::rect; }
    bool canPaste() const { return clipboard_->picture().has_value(); }
    bool isEditingText() const { return text_.has_value(); }
    bool isEditingSticker() const { return sticker_.has_value(); }
    bool acceptsTyping() const;
    bool hasFloatingItem() const;

    // A double click (clicks ≥ 2) with the window open also acts: select selects the view, pencil toggles fat
    // bits, eraser clears the view and returns to the tool before it.
    void setTool(Tool tool, std::int64_t clicks = 1);
    void setBrush(std::int64_t index);
    void setPattern(std::int64_t index);
    // Palette edits are not undoable.
    void editPattern(std::int64_t index, const Pattern& pattern);
    void setLine(std::int64_t size, bool border);
    void setMirrors(const Mirrors& mirrors);
    void toggleGrid();
    void applyTextStyle(const TextStyleChange& change);
    // The 8 × 8 block of the document nearest the view location (screen dots), as the view shows it.
    Pattern pickPattern(double x, double y) const;
    // The current pattern turned so that it looks upright in the turned view.
    Pattern viewPattern() const;

    void commitText();
    void commitSticker();
    void finishPolygon(bool close);

    // View, scrolling and fat bits.
    void setViewHeight(std::int64_t height);
    // Document dots, rounded half up and clamped; no x keeps the current column.
    void scrollTo(std::optional<double> x, double y);
    // Screen deltas as the view is shown.
    void scrollBy(double dx, double dy);
    void rotateView(std::int64_t by);
    void toggleFat();
    void setFatOrigin(std::int64_t x, std::int64_t y);

    std::int64_t visibleRows() const;
    std::int64_t visibleColumns() const;
    Viewport viewport() const;
    // The viewport clipped to the document.
    Rect visibleRect() const;
    ViewSizes viewSizes() const;
    std::int64_t maxScrollY() const;
    static std::int64_t fatStep(double d);
    // The document point under a view location in screen dots; not clamped to the document.
    Point docPoint(double x, double y) const;
    // No row means the document's end.
    RowEdge rowEdge(std::optional<std::int64_t> row) const;
    // Where a pen of size × size dots (lineSize with useLineSize) goes down: snapped to the grid for the grid
    // tools and kept inside the visible part of the document.
    Point placePoint(std::int64_t x, std::int64_t y, std::int64_t size, bool useLineSize) const;

    // Undo and redo of whole-state snapshots.
    void undo();
    void redo();

    // Selection and clipboard.
    void commitSelection();
    void liftSelection(bool erase);
    bool selectionContains(std::int64_t x, std::int64_t y) const;
    void copy();
    void cut();
    // Deletes the selection, else the edited text box, else the edited sticker.
    void deleteSelection();
    // A given image replaces the clipboard's first; then the clipboard is pasted as a floating selection.
    void paste(std::optional<Bitmap> image = std::nullopt, std::optional<Bitmap> mask = std::nullopt);
    std::optional<Bitmap> clipboardImage() const;
    // The host's clipboard in place of the engine's own.
    void setClipboard(std::shared_ptr<PaintClipboard> clipboard);
    void invertSelection();
    void fillSelection();
    void flipHorizontal();
    void flipVertical();
    void rotateSelection();
    void traceEdges(bool shift);

    // Text boxes. Set text is cached by its words (at most 64 renderings, the oldest forgotten first).
    SetText setText(const TextWords& words) const;
    // The document rectangle the box's set text covers after its turn.
    Rect textBounds(const TextBlock& block) const;
    // One key into the edited text box, else into the words of the edited sticker; false when not taken.
    bool type(std::string_view key);
    // Moves the edited text box or sticker by a screen direction times step, kept inside the document.
    void nudge(std::int64_t dx, std::int64_t dy, std::int64_t step);

    // Stickers.
    void placeSticker(StickerKind kind);
    // The topmost sticker, the edited one first, whose rect holds the point.
    std::optional<Sticker> stickerAt(std::int64_t x, std::int64_t y) const;
    // On a corner handle of the edited sticker: the opposite corner, the anchor of a resize.
    std::optional<Point> stickerCorner(std::int64_t x, std::int64_t y) const;
    struct SnappedMove {
        std::int64_t dx = 0;
        std::int64_t dy = 0;
        Snap snap;
        bool operator==(const SnappedMove&) const = default;
    };
    // The move of a dragged box from the pointer's start to `to`: inside the document, on the grid when it is
    // on, and held at the document's centre line when near it.
    SnappedMove snappedMove(Point start, const Rect& box, Point to) const;
    // The sticker drawn at its size and turn, cached (at most 64, the oldest forgotten first).
    SetSticker setSticker(const Sticker& sticker) const;

    // The document as a whole.
    // A picture is taken as it is; without one the document is paper, 384 / scale wide, height rows (≥ 1).
    void startDocument(std::int64_t scale, std::int64_t height, std::string name,
                       std::optional<Bitmap> picture = std::nullopt);
    void closeWindow();
    void markSaved(std::optional<std::string> name = std::nullopt);
    // The finished text boxes, then the edited one when it says anything.
    std::vector<TextBlock> committedTexts() const;
    bool canRevert() const { return saved_.has_value() && dirty_; }
    void revert();
    // The document with the lifted selection, the stickers and the text boxes drawn over it.
    Bitmap flattened() const;
    void stampSticker(const Sticker& sticker, Bitmap& into) const;
    void stampText(const TextBlock& block, Bitmap& into) const;
    // Whether the composed picture has ink that a height of `rows` (clamped like setHeight's) would cut off.
    bool wouldCropInk(std::int64_t rows) const;
    // Between 8 and 8000 / scale rows; ink beyond is cut off, new rows are paper.
    void setHeight(std::int64_t rows);

    // Pointer gestures, shapes, moving selections and keys.
    // A press, a drag step and the release at a view location in screen dots; clicks is 2 for the second
    // press of a double click.
    void mouseDown(const Modifiers& mods, std::int64_t clicks, double x, double y);
    void mouseDragged(const Modifiers& mods, double x, double y);
    void mouseUp(const Modifiers& mods, double x, double y);
    // A browser-style key name ("Enter", "Backspace", "ArrowLeft" …) or the text the key types; true when
    // the key was used.
    bool key(const std::string& name, bool shift);
    // Drops the gesture under way and what it changed; stepsBefore is recordedSteps when it began.
    void cancelGesture(std::int64_t stepsBefore);
    // Fat bits centred on the document point under a view location (nothing when already on).
    void fatBitsAt(double x, double y);
    void leaveFatBits();

private:
    // Their inner steps.
    void settleFloating();
    Point penPoint(Point p, std::int64_t size) const { return placePoint(p.x, p.y, size, false); }
    Point linePoint(Point p) const { return placePoint(p.x, p.y, 0, true); }
    void finishGesture(Point p, const Modifiers& mods);
    void dragStroke(Gesture::Stroke& stroke, Point p, const Modifiers& mods);
    void dragScroll(const Gesture::Scroll& scroll, double x, double y);
    void stampAt(Point p, const Modifiers& mods);
    void stampBrush(Painter& painter, Point p, bool orMode, const Rect& clip) const;
    void pencilLine(Point a, Point b);
    void fillAt(Point p);
    void pressShape(Point p, const Modifiers& mods, std::int64_t clicks);
    void dragLine(const Gesture::Line& line, Point p, const Modifiers& mods);
    void dragShape(const Gesture::Shape& shape, Point p, const Modifiers& mods);
    void dragCurve(Gesture::Curve& curve, Point p, const Modifiers& mods);
    void dragPolygon(Point p, const Modifiers& mods);
    void clickPolygon(Point p, const Modifiers& mods);
    // A painter over a picture with the shape tools' outline pattern and paint mode for the modifiers.
    Painter shapePainter(Bitmap target, const Modifiers& mods) const;
    void pressSelection(Point p, const Modifiers& mods, std::int64_t clicks);
    void dragLasso(Gesture::Lasso& lasso, Point p);
    void lassoSelection(const std::vector<Point>& points);
    void startMove(Point p, const Modifiers& mods);
    void dragMove(MoveGesture& move, Point p, const Modifiers& mods);
    // Stamps the floating image into the document at a place, through its mask.
    void stampSelectionAt(Point topLeft);
    // A press of the lasso, select or text tool on a text box or sticker (or the text tool anywhere): true
    // when the press ends there.
    bool pressFloating(Point p, const Modifiers& mods);
    // The topmost text box that says something under the point, the edited one first.
    std::optional<TextBlock> textAt(Point p) const;
    // A text-tool press: picks up the box under the point for dragging, or starts a new empty box there.
    void pressText(Point p, bool clear);
    // Picks up the sticker under the point (by a corner of the edited one, for resizing): false when none.
    bool grabSticker(Point p);
    void dragText(TextGesture& gesture, Point p);
    void dragSticker(StickerGesture& gesture, Point p, const Modifiers& mods);
    // Keys for the edited text box or sticker.
    bool keyFloating(const std::string& name, bool shift);

    // End of pointer gestures, shapes, moving selections and keys.

public:
    // The window picture, and saving and loading the document (PaintEngineWindowPicture.cpp,
    // PaintEngineSavedPicture.cpp).
    // The visible part of the document as it looks, turned with the view, in fat bits with the preview box,
    // overlaid with the ants, handles, guides and caret; the low three bits of the host's phase move the ants
    // and blink the caret.
    WindowPicture windowPicture(std::int64_t phase) const;
    // The document as it currently looks: the working copy or the document, with the floating selection,
    // stickers and text boxes over it.
    Bitmap displayedPicture() const;
    // The document and its settings as a record, a lifted selection stamped into its picture.
    SavedPicture save() const;
    // Replaces the document and settings with a record read from outside; false, with nothing changed, when
    // its scale, height or picture is unusable. Sizes, places and texts are held within the editor's limits.
    bool load(const SavedPicture& picture);

private:
    // The floating text boxes and stickers of a record as the engine holds them, each taking an id.
    std::vector<TextBlock> loadedTexts(const std::vector<SavedPicture::FloatingText>& texts);
    std::vector<Sticker> loadedStickers(const std::vector<SavedPicture::FloatingSticker>& stickers);
    // End of the window picture and saved picture.

private:
    friend struct PaintEngineProbe;

    void changed();
    std::int64_t takeID();
    void commitAlt();
    // Stamps the stickers and then the text boxes into the bitmap and empties both lists (the edited ones are
    // left alone: callers commit them first).
    void stampFloating(Bitmap& into);
    // Clears what belongs to one document's editing: selection, undo, gesture, polygon, fat bits, scrolling.
    void resetEditState();
    // The document with the filled polygon and its outline drawn in.
    Bitmap filledShape(const std::vector<Point>& points, const Modifiers& mods) const;

    Snapshot currentSnapshot() const;
    void record(std::optional<std::string> name);
    void checkpoint();
    void restore(Snapshot snapshot);
    void trimUndo();

    // Runs a content command on the selection: undo step, lift, change, dirty, notify.
    void changeSelection(bool rectOnly, const std::function<void(Selection&)>& change);

    Bitmap doc_{384, 280};
    std::int64_t docID_ = 0;
    std::int64_t nextID_ = 1;
    std::string name_ = "untitled";
    std::int64_t scale_ = 1;
    bool dirty_ = false;
    bool windowOpen_ = true;
    struct Saved {
        Bitmap doc;
        std::vector<TextBlock> texts;
        std::vector<Sticker> stickers;
    };
    std::optional<Saved> saved_;
    std::int64_t viewHeight_ = 240;
    std::int64_t scrollY_ = 0;
    std::int64_t scrollX_ = 0;
    std::int64_t turn_ = 0;
    bool fat_ = false;
    Point fatOrigin_;
    Point fatCenter_;
    Tool tool_ = Tool::brush;
    Tool prevTool_ = Tool::brush;
    std::int64_t brush_ = 7;
    std::int64_t patIndex_ = 0;
    std::vector<Pattern> patterns_;
    std::int64_t lineSize_ = 1;
    bool border_ = true;
    bool grid_ = false;
    Mirrors mirrors_;
    TextStyle textStyle_;
    std::optional<Bitmap> alt_;
    std::optional<Selection> selection_;
    std::vector<TextBlock> texts_;
    std::optional<TextBlock> text_;
    std::vector<Sticker> stickers_;
    std::optional<Sticker> sticker_;
    std::optional<Gesture> gesture_;
    std::vector<Snapshot> past_;
    std::vector<Snapshot> future_;
    std::optional<std::string> lastStep_;
    std::optional<Snapshot> pending_;
    std::optional<Polygon> polygon_;
    Modifiers polygonMods_;
    bool pencilWhite_ = false;
    std::shared_ptr<PaintClipboard> clipboard_ = std::make_shared<MemoryClipboard>();
    mutable RenderCache<TextWords, SetText> setTexts_;
    mutable RenderCache<std::string, SetSticker> setStickers_;
    std::int64_t version_ = 0;
    std::int64_t recordedSteps_ = 0;
};

} // namespace quillop
