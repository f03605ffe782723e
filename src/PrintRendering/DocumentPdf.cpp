#include "PrintRendering/DocumentPages.h"

#include "PrintRendering/ImageFile.h"
#include "PrintRendering/ImageFileCanvas.h"

#include <poppler-qt6.h>

#include <QByteArray>

#include <cmath>

namespace quillop::DocumentPages {

namespace {
// The page drawn upright, as a viewer shows it, exactly `width` dots wide on white paper; none when it
// cannot be drawn (an empty crop box, a bitmap taller than any raster may be, or no bitmap).
std::optional<Raster> renderedPage(Poppler::Document& document, const Poppler::Page& page, int width) {
    // The crop box's size, already swapped by poppler for pages turned a quarter either way.
    const QSizeF size = page.pageSizeF();
    if (!(size.width() > 0) || !(size.height() > 0)) return std::nullopt;
    const double scale = width / size.width();
    const std::int64_t rows = std::max<std::int64_t>(1, std::llround(size.height() * scale));
    // A page has no height limit of its own: a long one would demand a bitmap of gigabytes.
    if (rows > ImageFile::maxRows) return std::nullopt;

    // Shrunk below 40 % text and lines need smoothing to survive; otherwise they stay crisp for the
    // thermal head.
    const bool smooth = scale < 0.4;
    document.setRenderHint(Poppler::Document::Antialiasing, smooth);
    document.setRenderHint(Poppler::Document::TextAntialiasing, smooth);
    const double dpi = 72.0 * scale;
    QImage image = page.renderToImage(dpi, dpi, 0, 0, width, int(rows));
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

void pdf(std::span<const std::uint8_t> bytes, int width, const PageSink& sink) {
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
        if (!page) continue;
        if (auto raster = renderedPage(*document, *page, width)) sink(std::move(*raster));
    }
}

} // namespace quillop::DocumentPages
