#include "PrintRendering/MarkdownLayout.h"

#include "PrintRendering/MarkdownCanvas.h"

#include <algorithm>
#include <limits>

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
    BlockDrawer(Canvas& canvas, int bodyIndex, const Doc::Block* previous)
        : canvas_(canvas), bodyIndex_(bodyIndex), previous_(previous), base_(canvas.base), m_(canvas.base.mWidth()),
          h_(canvas.base.lineHeight()) {}

    void operator()(const Doc::Heading& heading) {
        // Half a line of air above a heading that follows text; a blank line gives its own.
        if (previous_ && !std::holds_alternative<Doc::Gap>(*previous_)) canvas_.y += h_ / 2;
        const Face& face = Face::ladder()[std::size_t(std::min(6, bodyIndex_ + (3 - heading.level)))];
        // A level-3 heading has the body size: underlining sets it apart.
        const auto extra = heading.level == 3 ? Doc::Style::emphasis() : Doc::Style();
        const auto lines =
            wrapWords(styledCharacters(heading.spans, extra), face, std::max(canvas_.width, face.mWidth()));
        canvas_.drawLines(lines, 0, face);
    }

    void operator()(const Doc::Line& line) {
        canvas_.drawLines(wrapWords(styledCharacters(line.spans), base_, std::max(canvas_.width, m_)), 0, base_);
    }

    void operator()(const Doc::ListItem& item) {
        const int indent = std::min(item.depth * 2 * m_, std::max(canvas_.width - 16 * m_, 0));
        const int textX = indent + canvas_.drawMarker(item.marker, indent);
        drawAtLeastOneLine(wrapWords(styledCharacters(item.spans), base_, std::max(canvas_.width - textX, m_)), textX);
    }

    void operator()(const Doc::Quote& quote) {
        const int bar = barThickness(h_);
        const int top = canvas_.y;
        const int textX = bar + m_;
        drawAtLeastOneLine(wrapWords(styledCharacters(quote.spans), base_, std::max(canvas_.width - textX, m_)), textX);
        // Down to the next line's top, so that quote lines join into one bar.
        canvas_.drawBar(0, bar, top);
    }

    void operator()(const Doc::Code& code) {
        const int bar = barThickness(h_);
        const int top = canvas_.y;
        StyledLine characters;
        for (std::string& c : unicode::characters(expandTabs(code.text)))
            characters.push_back({std::move(c), Doc::Style::code()});
        const int textX = m_ + bar;
        drawAtLeastOneLine(wrapCharacters(characters, base_, std::max(canvas_.width - textX, m_)), textX);
        // A dashed bar, two rows on and two off, restarting at the top of each code line.
        canvas_.growTo(canvas_.y);
        const int barWidth = std::min(bar, canvas_.raster.width());
        for (int r = top; r < canvas_.y; r += 4) canvas_.raster.fill(0, r, barWidth, std::min(r + 2, canvas_.y) - r, 0);
    }

    void operator()(const Doc::Rule&) {
        canvas_.y += h_ / 3;
        const int top = canvas_.y;
        const int thickness = barThickness(h_);
        canvas_.growTo(top + thickness);
        canvas_.raster.fill(0, top, std::min(canvas_.width, canvas_.raster.width()), thickness, 0);
        canvas_.bottom = top + thickness;
        canvas_.y = canvas_.bottom + h_ / 3;
    }

    void operator()(const Doc::Gap&) {
        // Air only: the bottom stays, so a gap at the end adds nothing.
        canvas_.y += h_ / 2;
    }

private:
    void drawAtLeastOneLine(const std::vector<StyledLine>& lines, int x) {
        if (canvas_.drawLines(lines, x, base_) == 0) canvas_.takeLine();
    }

    Canvas& canvas_;
    int bodyIndex_;
    const Doc::Block* previous_;
    const Face& base_;
    int m_;
    int h_;
};

} // namespace

Raster MarkdownLayout::render(const MarkdownDocument& document, std::optional<int> rowLimit) const {
    const int bodyIndex = Face::bodyIndex(size);
    Canvas canvas(width, Face::ladder()[std::size_t(bodyIndex)], rowLimit.value_or(std::numeric_limits<int>::max()));
    const Doc::Block* previous = nullptr;
    for (const Doc::Block& block : document.blocks) {
        if (canvas.isFull()) break;
        // A hidden ticked item leaves no trace, not even as the block before the next.
        if (hideChecked && isTicked(block)) continue;
        std::visit(BlockDrawer(canvas, bodyIndex, previous), block);
        previous = &block;
    }
    // Air after the last line is not part of the print.
    return canvas.raster.cropped(std::min(canvas.raster.height(), std::max(canvas.bottom, 0)));
}

} // namespace quillop
