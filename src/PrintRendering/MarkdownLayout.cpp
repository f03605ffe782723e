#include "PrintRendering/MarkdownLayout.h"

#include "PrintRendering/MarkdownBlockReader.h"
#include "PrintRendering/MarkdownCanvas.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <optional>

namespace quillop {

namespace {

using Doc = MarkdownDocument;

bool isTicked(const Doc::Block& block) {
    const auto* item = std::get_if<Doc::ListItem>(&block);
    if (!item) return false;
    const auto* box = std::get_if<Doc::Checkbox>(&item->marker);
    return box && box->checked;
}

class BlockDrawer {
public:
    // `followsText`: a drawn block other than a gap comes right before this one.
    BlockDrawer(Canvas& canvas, int bodyIndex, bool followsText)
        : canvas_(canvas), bodyIndex_(bodyIndex), followsText_(followsText), base_(canvas.base),
          m_(canvas.base.mWidth()), h_(canvas.base.lineHeight()) {}

    void operator()(const Doc::Heading& heading) {
        // Half a line of air above a heading that follows text; a blank line gives its own.
        if (followsText_) canvas_.y += h_ / 2;
        const Face& face = Face::ladder()[std::size_t(std::min(6, bodyIndex_ + (3 - heading.level)))];
        // A level-3 heading has the body size: underlining sets it apart.
        const auto extra = heading.level == 3 ? Doc::Style::emphasis() : Doc::Style();
        wrapWords(styledTexts(heading.spans, extra), face, std::max(canvas_.width, face.mWidth()),
                  canvas_.linesAt(0, face));
    }

    void operator()(const Doc::Line& line) {
        wrapWords(styledTexts(line.spans), base_, std::max(canvas_.width, m_), canvas_.linesAt(0, base_));
    }

    void operator()(const Doc::ListItem& item) {
        const int indent = std::min(item.depth * 2 * m_, std::max(canvas_.width - 16 * m_, 0));
        const int textX = indent + canvas_.drawMarker(item.marker, indent);
        drawAtLeastOneLine(wrapWords, styledTexts(item.spans), textX);
    }

    void operator()(const Doc::Quote& quote) {
        const int bar = barThickness(h_);
        const int top = canvas_.y;
        const int textX = bar + m_;
        drawAtLeastOneLine(wrapWords, styledTexts(quote.spans), textX);
        // Down to the next line's top, so that quote lines join into one bar.
        canvas_.drawBar(0, bar, top);
    }

    void operator()(const Doc::Code& code) {
        const int bar = barThickness(h_);
        const int top = canvas_.y;
        const std::string expanded = expandTabs(code.text);
        const StyledText text{expanded, Doc::Style::code()};
        drawAtLeastOneLine(wrapCharacters, {&text, 1}, m_ + bar);
        // A dashed bar, two rows on and two off, restarting at the top of each code line.
        canvas_.growTo(canvas_.y);
        const int barWidth = std::min(bar, canvas_.raster.width());
        for (int r = top; r < canvas_.y; r += 4) canvas_.fill(0, r, barWidth, std::min(r + 2, canvas_.y) - r, 0);
    }

    void operator()(const Doc::Rule&) {
        canvas_.y += h_ / 3;
        const int top = canvas_.y;
        const int thickness = barThickness(h_);
        canvas_.growTo(top + thickness);
        canvas_.fill(0, top, std::min(canvas_.width, canvas_.raster.width()), thickness, 0);
        canvas_.placed(top, top + thickness);
        canvas_.y = canvas_.bottom + h_ / 3;
    }

    void operator()(const Doc::Gap&) {
        // Air only: the bottom stays, so a gap at the end adds nothing.
        canvas_.y += h_ / 2;
    }

private:
    // Wraps the texts in the body face from x to the right edge; a block without text still takes a line.
    using Wrap = std::size_t (*)(std::span<const StyledText>, const Face&, int, const LineSink&);
    void drawAtLeastOneLine(Wrap wrap, std::span<const StyledText> texts, int x) {
        if (wrap(texts, base_, std::max(canvas_.width - x, m_), canvas_.linesAt(x, base_)) == 0) canvas_.takeLine();
    }

    Canvas& canvas_;
    int bodyIndex_;
    bool followsText_;
    const Face& base_;
    int m_;
    int h_;
};

// Lays blocks out one after another on one canvas.
class BlockLayout {
public:
    BlockLayout(const MarkdownLayout& layout, std::optional<int> limit)
        : layout_(layout), bodyIndex_(Face::bodyIndex(layout.size)),
          canvas_(layout.width, Face::ladder()[std::size_t(bodyIndex_)], limit) {}

    void add(const Doc::Block& block) {
        // A hidden ticked item leaves no trace, not even as the block before the next.
        if (layout_.hideChecked && isTicked(block)) return;
        std::visit(BlockDrawer(canvas_, bodyIndex_, followsText_), block);
        followsText_ = !std::holds_alternative<Doc::Gap>(block);
    }

    Canvas& canvas() { return canvas_; }

    // Before a line of the text is parsed: stops the layout when the line is bound to take the rows past the
    // limit with print on them, so that one long line costs no parsing. Its ASCII letters and digits print
    // whatever markup stands around them, unless they lie in what may be a link's target ("](" to the next
    // ")"), and each takes at least the narrowest advance of the faces, so they fill at least so many lines of
    // at least the body's height. A line that may be a ticked item is left alone when those are hidden.
    void checkLineFits(std::string_view line, bool inCode) {
        if (!canvas_.limit) return;
        // A fence line prints nothing at all.
        const std::size_t start = std::min(line.find_first_not_of(" \t"), line.size());
        if (line.substr(start).starts_with("```") || line.substr(start).starts_with("~~~")) return;
        const bool ticked = !inCode && mayBeTicked(line);
        if (ticked && layout_.hideChecked) return;
        // The x of a ticked box is drawn as a cross, not as a letter.
        std::int64_t letters = ticked ? -1 : 0;
        bool inTarget = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (inTarget) {
                inTarget = c != ')';
            } else if (c == ']' && i + 1 < line.size() && line[i + 1] == '(') {
                inTarget = true;
                ++i;
            } else if (std::isalnum(static_cast<unsigned char>(c))) {
                ++letters;
            }
        }
        if (letters <= 0) return;
        const std::int64_t perLine = std::max(1, canvas_.width / narrowestAdvance());
        const std::int64_t lines = (letters + perLine - 1) / perLine;
        const int h = canvas_.base.lineHeight();
        const std::int64_t rows = canvas_.y + (lines - 1) * (h + lineGap(h)) + h;
        if (rows > *canvas_.limit) throw Canvas::LimitPassed{int(std::min<std::int64_t>(rows, INT_MAX))};
    }

    // Air after the last line is not part of the print.
    Raster drawn() const {
        return canvas_.raster.cropped(std::min(canvas_.raster.height(), std::max(canvas_.bottom - canvas_.origin, 0)));
    }

private:
    // A bullet or number, then a ticked box: the start of an item that hidden ticked items leave out.
    static bool mayBeTicked(std::string_view line) {
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string_view::npos) return false;
        if (line[i] == '-' || line[i] == '*' || line[i] == '+') {
            ++i;
        } else {
            while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
            if (i < line.size() && (line[i] == '.' || line[i] == ')')) ++i;
        }
        while (i < line.size() && line[i] == ' ') ++i;
        const std::string_view rest = line.substr(i);
        return rest.starts_with("[x]") || rest.starts_with("[X]");
    }

    int narrowestAdvance() {
        if (narrowest_ == 0) {
            narrowest_ = INT_MAX;
            for (char32_t c : std::u32string_view(U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
                narrowest_ = std::min(narrowest_, canvas_.base.advance(c));
            narrowest_ = std::max(narrowest_, 1);
        }
        return narrowest_;
    }

    const MarkdownLayout& layout_;
    int bodyIndex_;
    Canvas canvas_;
    bool followsText_ = false;
    int narrowest_ = 0;
};

// Lays out the blocks that `next` gives until the rows pass the limit with something printable on them.
MarkdownLayout::Bounded renderWithin(BlockLayout& blocks, int maxRows, const std::function<const Doc::Block*()>& next) {
    std::optional<int> stoppedAt;
    try {
        while (const Doc::Block* block = next()) blocks.add(*block);
    } catch (const Canvas::LimitPassed& passed) {
        stoppedAt = passed.rows;
    }
    const Canvas& canvas = blocks.canvas();
    // Stopping takes ink; otherwise any ink is still in the raster, since only blank rows are ever let go.
    return MarkdownLayout::Bounded{blocks.drawn(), !stoppedAt && canvas.bottom <= maxRows,
                                   std::max({canvas.bottom, stoppedAt.value_or(0), 0}),
                                   stoppedAt.has_value() || canvas.inked()};
}

} // namespace

Raster MarkdownLayout::render(const MarkdownDocument& document) const {
    BlockLayout blocks(*this, std::nullopt);
    for (const Doc::Block& block : document.blocks) blocks.add(block);
    return blocks.drawn();
}

MarkdownLayout::Bounded MarkdownLayout::render(const MarkdownDocument& document, int maxRows) const {
    BlockLayout blocks(*this, maxRows);
    auto block = document.blocks.begin();
    return renderWithin(blocks, maxRows,
                        [&]() -> const Doc::Block* { return block == document.blocks.end() ? nullptr : &*block++; });
}

MarkdownLayout::Bounded MarkdownLayout::render(std::string_view markdown, int maxRows) const {
    // The text is parsed only as far as it is laid out.
    BlockLayout blocks(*this, maxRows);
    MarkdownBlockReader reader(markdown);
    reader.inspectLines([&blocks](std::string_view line, bool inCode) { blocks.checkLineFits(line, inCode); });
    std::optional<Doc::Block> current;
    return renderWithin(blocks, maxRows, [&]() -> const Doc::Block* {
        current = reader.next();
        return current ? &*current : nullptr;
    });
}

} // namespace quillop
