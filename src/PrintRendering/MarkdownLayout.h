#pragma once

#include "PrintRendering/MarkdownDocument.h"
#include "PrintRendering/Raster.h"
#include "PrintRendering/TextSize.h"

#include <optional>
#include <string_view>

namespace quillop {

// Draws a markdown document into a grey raster as wide as the paper, with the Terminus faces: headings step
// up from the body size, list items get bullets, numbers or boxes to tick, quotes a bar, code a dashed bar,
// rules a line; strong text prints white on black, emphasis underlined, strikethrough struck.
struct MarkdownLayout {
    TextSize size = TextSize::medium;
    // Leave out ticked checklist items altogether.
    bool hideChecked = false;
    // In dots; every caller uses the paper's 384.
    int width = 384;

    // A raster of the layout's width, as tall as the document needs (no rows for an empty one). The caller
    // makes rows from it at threshold 128. With a row limit, drawing stops once the rows placed pass it: a huge
    // text gives a print that is plainly too long, a line or so past the limit, instead of rows without end.
    Raster render(const MarkdownDocument& document, std::optional<int> rowLimit = std::nullopt) const;
    Raster render(std::string_view markdown) const { return render(MarkdownDocument(markdown)); }
};

} // namespace quillop
