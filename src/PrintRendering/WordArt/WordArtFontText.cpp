#include "PrintRendering/WordArt/WordArtGeometry.h"
#include "PrintRendering/WordArt/WordArtText.h"

#include "Paint/RoundHalfUp.h"
#include "Paint/SystemFonts.h"
#include "PrintRendering/Unicode.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <cmath>
#include <map>
#include <vector>

namespace quillop::WordArt {

namespace {

// The largest coverage picture drawn. The longest line at the largest letters in the thinnest glyphs stays
// below it; a bigger one is not allocated, like a context the system refuses.
constexpr double maxPictureBytes = double(1 << 28);

// A stretch of the line set in one font, its glyphs placed from the pen's start of the stretch.
struct Run {
    QRawFont font;
    QString text;
    std::vector<quint32> glyphs;
    QList<QPointF> positions;
};

QRawFont rawFont(const SystemFont& font, double p) {
    return QRawFont(QString::fromStdString(font.file), p, QFont::PreferNoHinting);
}

// The line cut into runs of one font each; characters the named font lacks come from another font that has
// them. Tab, line feed, form feed and carriage return are set as spaces. The advance of every run is added up
// in `width`.
std::vector<Run> setLine(std::string_view text, const std::string& fontName, const QRawFont& named, double p,
                         double& width) {
    std::map<std::string, QRawFont> others;
    std::vector<Run> runs;
    for (char32_t c : unicode::scalars(text)) {
        if (c == U'\t' || c == U'\n' || c == U'\f' || c == U'\r') c = U' ';
        QRawFont font = named;
        if (!named.supportsCharacter(uint(c))) {
            if (auto other = systemFontWith(c, fontName)) {
                auto found = others.find(other->file);
                if (found == others.end()) found = others.emplace(other->file, rawFont(*other, p)).first;
                if (found->second.isValid()) font = found->second;
            }
        }
        if (runs.empty() || runs.back().font != font) runs.push_back({font, {}, {}, {}});
        const char32_t scalar[1] = {c};
        runs.back().text += QString::fromUcs4(scalar, 1);
    }
    for (Run& run : runs) {
        const QList<quint32> glyphs = run.font.glyphIndexesForString(run.text);
        const QList<QPointF> advances = run.font.advancesForGlyphIndexes(
            glyphs, QRawFont::LayoutFlags(QRawFont::KernedAdvances | QRawFont::UseDesignMetrics));
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            run.glyphs.push_back(glyphs[i]);
            run.positions.append(QPointF(width, 0));
            width += advances[i].x();
        }
    }
    return runs;
}

} // namespace

std::optional<Bitmap> fontText(std::string_view text, const std::string& fontName, double p, double q) {
    const std::optional<SystemFont> system = systemFontNamed(fontName);
    if (!system) return std::nullopt;
    const QRawFont named = rawFont(*system, p);
    if (!named.isValid()) return std::nullopt;

    double t = 0;
    const std::vector<Run> runs = setLine(text, fontName, named, p, t);
    const double pictureWidth = std::ceil(2 * p + t * q);
    const double pictureHeight = std::ceil(2.2 * p);
    if (!(pictureWidth > 0 && pictureHeight > 0) || pictureWidth * pictureHeight > maxPictureBytes) return std::nullopt;
    QImage image(int(pictureWidth), int(pictureHeight), QImage::Format_Alpha8);
    if (image.isNull()) return std::nullopt;
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QColor(0, 0, 0, 255));
        painter.translate(p, 0);
        painter.scale(q, 1);
        const QPointF baseline(0, double(roundHalfUp(1.5 * p)));
        for (const Run& run : runs) {
            QGlyphRun glyphs;
            glyphs.setRawFont(run.font);
            glyphs.setGlyphIndexes(QList<quint32>(run.glyphs.begin(), run.glyphs.end()));
            glyphs.setPositions(run.positions);
            painter.drawGlyphRun(baseline, glyphs);
        }
    }

    Bitmap bitmap(image.width(), image.height());
    std::vector<std::uint8_t>& bits = bitmap.mutableBits();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x] >= 128) bits[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)] = 1;
    }
    const Rect bounds = bitmap.inkBounds();
    if (bounds.left >= bounds.right) return std::nullopt;
    return bitmap.cropped(bounds);
}

std::optional<Bitmap> fittedFontText(std::string_view text, const std::string& fontName, std::int64_t f,
                                     std::int64_t a) {
    const std::string drawn = drawnText(text);
    if (drawn.empty()) return std::nullopt;
    const std::optional<Bitmap> probe = fontText(drawn, fontName, 100, 1);
    if (!probe) return std::nullopt;
    const double p = double(std::max<std::int64_t>(roundHalfUp(100 * double(f) / double(probe->height())), 4));
    std::optional<Bitmap> picture = fontText(drawn, fontName, p, 1);
    if (!picture || picture->width() <= a) return picture;
    return fontText(drawn, fontName, p, double(a) / double(picture->width()));
}

} // namespace quillop::WordArt
