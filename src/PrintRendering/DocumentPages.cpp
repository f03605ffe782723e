#include "PrintRendering/DocumentPages.h"

#include "PrintRendering/ImageFile.h"
#include "PrintRendering/PageLayout.h"
#include "PrintRendering/PrintFailure.h"
#include "PrintRendering/PrintJob.h"
#include "Runtime/Contract.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace quillop::DocumentPages {

namespace {
// Counts the rows the print will have (trimmed pages, copies, separators) while the document decodes, and
// stops decoding once the print can no longer be valid.
class RowBudget {
public:
    explicit RowBudget(int copies) : copies_(std::max(copies, 1)) {}

    void add(int trimmedRows) {
        if (trimmedRows == 0) return; // dropped pages print nothing and need no separator
        ++pages_;
        rows_ += trimmedRows;
        const std::int64_t count = copies_ * rows_ + PageLayout::separatorRows * (copies_ * pages_ - 1);
        if (count > PrintJob::maxRows)
            throw PrintFailure::tooLong(int(std::min<std::int64_t>(count, std::numeric_limits<int>::max())));
    }

private:
    std::int64_t copies_;
    std::int64_t pages_ = 0;
    std::int64_t rows_ = 0;
};

// The pages' own rows, repeated collated for the copies and joined with separators.
std::vector<Scanline> assembled(const std::vector<std::vector<Scanline>>& pageRows, int copies) {
    std::vector<std::vector<Scanline>> sequence;
    const int times = std::max(copies, 1);
    sequence.reserve(pageRows.size() * std::size_t(times));
    for (int copy = 0; copy < times; ++copy) sequence.insert(sequence.end(), pageRows.begin(), pageRows.end());
    return PageLayout::join(sequence);
}
} // namespace

void decodeEach(std::span<const std::uint8_t> bytes, DocumentFormat format, int width, const PageSink& sink,
                PageBudget& budget) {
    QUILLOP_REQUIRE(width >= 1 && width <= Scanline::width, "documents are decoded at most as wide as the paper");
    switch (format) {
    case DocumentFormat::pdf:
        return pdf(bytes, width, sink, budget);
    case DocumentFormat::urf:
        return urf(bytes, width, sink, budget);
    case DocumentFormat::pwgRaster:
        return pwg(bytes, width, sink, budget);
    case DocumentFormat::jpeg:
    case DocumentFormat::png:
        return image(bytes, width, sink, budget);
    }
}

std::vector<Raster> decode(std::span<const std::uint8_t> bytes, DocumentFormat format, int width, int copies,
                           Cancellation cancel) {
    RowBudget rowBudget(copies);
    PageBudget pageBudget(std::move(cancel));
    std::vector<Raster> pages;
    decodeEach(
        bytes, format, width,
        [&](Raster page) {
            rowBudget.add(trimmed(page, trimMargin).height());
            pages.push_back(std::move(page));
        },
        pageBudget);
    return pages;
}

std::vector<Scanline> rows(const std::vector<Raster>& pages, int copies, const Tone& tone) {
    std::vector<std::vector<Scanline>> pageRows;
    for (const Raster& page : pages) {
        Raster kept = trimmed(page, trimMargin);
        if (kept.height() > 0) pageRows.push_back(tone.rows(kept));
    }
    return assembled(pageRows, copies);
}

std::vector<Scanline> rows(std::span<const std::uint8_t> bytes, DocumentFormat format, int width, int copies,
                           const Tone& tone, int* decodedPages, Cancellation cancel) {
    // Only trimmed pages are kept, toned as soon as they arrive, so blank or tall pages cost nothing after
    // their own decoding, and the page budget bounds that.
    RowBudget rowBudget(copies);
    PageBudget pageBudget(std::move(cancel));
    std::vector<std::vector<Scanline>> pageRows;
    if (decodedPages) *decodedPages = 0;
    decodeEach(
        bytes, format, width,
        [&](Raster page) {
            if (decodedPages) ++*decodedPages;
            Raster kept = trimmed(page, trimMargin);
            rowBudget.add(kept.height());
            if (kept.height() > 0) pageRows.push_back(tone.rows(kept));
            pageBudget.check();
        },
        pageBudget);
    return assembled(pageRows, copies);
}

Raster trimmed(const Raster& page, int margin) {
    int last = page.height() - 1;
    const auto& pixels = page.pixels();
    const std::size_t width = std::size_t(page.width());
    for (; last >= 0; --last) {
        auto begin = pixels.begin() + std::ptrdiff_t(std::size_t(last) * width);
        if (std::any_of(begin, begin + std::ptrdiff_t(width), [](std::uint8_t p) { return p <= 239; })) break;
    }
    if (last < 0) return page.cropped(0);
    Raster out = page.cropped(last + 1);
    out.addRows(std::min(margin, page.height() - 1 - last));
    return out;
}

void image(std::span<const std::uint8_t> bytes, int width, const PageSink& sink, PageBudget& budget) {
    std::optional<Raster> page;
    try {
        // Scaled while it decodes; counted in the budget as soon as its size is known, before its pixels.
        page = ImageFile::scaledRaster(
            bytes, width, [&budget](int rows) { budget.startPage(rows); }, budget.cancellation());
    } catch (const ImageImportError& e) {
        throw documentError(e);
    }
    sink(std::move(*page));
}

} // namespace quillop::DocumentPages
