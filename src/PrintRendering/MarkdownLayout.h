#pragma once

#include "PrintRendering/MarkdownDocument.h"
#include "PrintRendering/Raster.h"
#include "PrintRendering/TextSize.h"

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
    // makes rows from it at threshold 128.
    Raster render(const MarkdownDocument& document) const;
    Raster render(std::string_view markdown) const { return render(MarkdownDocument(markdown)); }

    // A rendering within a row limit: it stops as soon as the rows it has placed pass the limit with something
    // printable on them, so that a long text costs no more than the limit's worth of rows.
    struct Bounded {
        // The whole rendering when it is within the limit. Past it, the rows placed before the layout stopped;
        // blank rows that came before anything printable may be left out of them.
        Raster raster;
        bool withinLimit = true;
        // The rendering's height within the limit; past it, the rows placed when the layout stopped, which the
        // whole rendering has at least.
        int rows = 0;
        // Something printable was drawn: a pixel darker than the rows' threshold of 128. Past the limit without
        // it, the whole text was laid out and prints nothing.
        bool inked = false;
    };
    Bounded render(const MarkdownDocument& document, int maxRows) const;
    // Parses the text only as far as it lays it out.
    Bounded render(std::string_view markdown, int maxRows) const;
};

} // namespace quillop
