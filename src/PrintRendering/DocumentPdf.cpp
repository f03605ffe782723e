#include "PrintRendering/DocumentPages.h"

#include "PrintRendering/ImageFile.h"
#include "PrintRendering/ImageFileCanvas.h"

#include <poppler-qt6.h>

#include <QByteArray>

#include <cmath>

namespace quillop::DocumentPages {

namespace {
// Poppler asks this while it draws, so that a cancelled decoding stops within the page.
bool renderingCancelled(const QVariant& payload) {
    return static_cast<const PageBudget*>(payload.value<const void*>())->cancellation().isCancelled();
}

// The page drawn upright, as a viewer shows it, exactly `width` dots wide on white paper, counted in the budget
// before it is drawn; none when it cannot be drawn (an empty crop box, a bitmap taller than any raster may be,
// or no bitmap).
std::optional<Raster> renderedPage(Poppler::Document& document, const Poppler::Page& page, int width,
                                   PageBudget& budget) {
    // The crop box's size, already swapped by poppler for pages turned a quarter either way.
    const QSizeF size = page.pageSizeF();
    const bool drawable = size.width() > 0 && size.height() > 0;
    const double scale = drawable ? width / size.width() : 0;
    const std::int64_t rows = drawable ? std::max<std::int64_t>(1, std::llround(size.height() * scale)) : 0;
    // A page has no height limit of its own: a long one would demand a bitmap of gigabytes.
    if (!drawable || rows > ImageFile::maxRows) {
        budget.startPage(1);
        return std::nullopt;
    }
    budget.startPage(rows);

    // Shrunk below 40 % text and lines need smoothing to survive; otherwise they stay crisp for the
    // thermal head.
    const bool smooth = scale < 0.4;
    document.setRenderHint(Poppler::Document::Antialiasing, smooth);
    document.setRenderHint(Poppler::Document::TextAntialiasing, smooth);
    const double dpi = 72.0 * scale;
    QImage image = page.renderToImage(dpi, dpi, 0, 0, width, int(rows), Poppler::Page::Rotate0, nullptr, nullptr,
                                      renderingCancelled, QVariant::fromValue(static_cast<const void*>(&budget)));
    budget.check();
    if (image.isNull()) return std::nullopt;

    Raster out(width, int(rows));
    try {
        ImageFileCanvas::drawOnWhite(out, image, 0);
    } catch (const ImageImportError&) {
        return std::nullopt;
    }
    return out;
}
} // namespace

void pdf(std::span<const std::uint8_t> bytes, int width, const PageSink& sink, PageBudget& budget) {
    // The bytes outlive the document, so poppler may read them in place.
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(data);
    if (!document) throw DocumentError::notPdf();
    // Poppler already tried the empty password while loading; one explicit try, and no other password.
    if (document->isLocked()) {
        document->unlock(QByteArray(), QByteArray());
        if (document->isLocked()) throw DocumentError::passwordProtected();
    }
    document->setPaperColor(Qt::white);
    document->setRenderBackend(Poppler::Document::SplashBackend);

    const int count = document->numPages();
    for (int index = 0; index < count; ++index) {
        std::unique_ptr<Poppler::Page> page = document->page(index);
        if (!page) {
            budget.startPage(1);
            continue;
        }
        if (auto raster = renderedPage(*document, *page, width, budget)) sink(std::move(*raster));
    }
}

} // namespace quillop::DocumentPages
