#include "PrintRendering/MarkdownLayout.h"

#include "PrintRendering/MarkdownBlockReader.h"
#include "PrintRendering/MarkdownCanvas.h"

#include <algorithm>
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
    void drawAtLeastOneLine(const std::vector<StyledLine>& lines, int x) {
        if (canvas_.drawLines(lines, x, base_) == 0) canvas_.takeLine();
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

    // Air after the last line is not part of the print.
    Raster drawn() const {
        return canvas_.raster.cropped(std::min(canvas_.raster.height(), std::max(canvas_.bottom - canvas_.origin, 0)));
    }

private:
    const MarkdownLayout& layout_;
    int bodyIndex_;
    Canvas canvas_;
    bool followsText_ = false;
};

// Lays out the blocks that `next` gives until the rows pass the limit with something printable on them.
MarkdownLayout::Bounded renderWithin(const MarkdownLayout& layout, int maxRows,
                                     const std::function<const Doc::Block*()>& next) {
    BlockLayout blocks(layout, maxRows);
    bool stopped = false;
    try {
        while (const Doc::Block* block = next()) blocks.add(*block);
    } catch (const Canvas::LimitPassed&) {
        stopped = true;
    }
    const Canvas& canvas = blocks.canvas();
    // Stopping takes ink; otherwise any ink is still in the raster, since only blank rows are ever let go.
    return MarkdownLayout::Bounded{blocks.drawn(), !stopped && canvas.bottom <= maxRows, std::max(canvas.bottom, 0),
                                   stopped || canvas.inked()};
}

} // namespace

Raster MarkdownLayout::render(const MarkdownDocument& document) const {
    BlockLayout blocks(*this, std::nullopt);
    for (const Doc::Block& block : document.blocks) blocks.add(block);
    return blocks.drawn();
}

MarkdownLayout::Bounded MarkdownLayout::render(const MarkdownDocument& document, int maxRows) const {
    auto block = document.blocks.begin();
    return renderWithin(*this, maxRows,
                        [&]() -> const Doc::Block* { return block == document.blocks.end() ? nullptr : &*block++; });
}

MarkdownLayout::Bounded MarkdownLayout::render(std::string_view markdown, int maxRows) const {
    // The text is parsed only as far as it is laid out.
    MarkdownBlockReader reader(markdown);
    std::optional<Doc::Block> current;
    return renderWithin(*this, maxRows, [&]() -> const Doc::Block* {
        current = reader.next();
        return current ? &*current : nullptr;
    });
}

} // namespace quillop
