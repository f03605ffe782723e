/*
 * Tells text and pictures apart, decodes them from bytes and words the refusals. A path is judged
 * by its name alone, while bytes are judged by whether they decode. Mime data is tried first as a
 * ready image, then format by format through the decoder used for plain bytes, so that a refusal
 * has the same form on either way.
 */
#include "Quillop/Model/DocumentFile.h"

#include "PrintRendering/DocumentError.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStringDecoder>

#include <span>

namespace quillop::DocumentFile {

namespace {

// A view, not a copy: the byte array must outlive it unchanged.
std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())};
}

// The database answers a name it doesn't know with its default type, which is valid too, so
// validity alone proves nothing.
bool isKnown(const QMimeType& type) {
    return type.isValid() && !type.isDefault();
}

// Plain text as a person reads it: the database's plain text less the markup that it files there (XHTML, SVG,
// feeds and the like descend from XML).
bool isPlainText(const QMimeType& type) {
    return type.inherits("text/plain") && !type.inherits("application/xml") && !type.inherits("text/html");
}

bool isTextType(const QMimeType& type) {
    return isPlainText(type) || type.inherits("text/markdown");
}

} // namespace

Kind kind(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString suffix = QFileInfo(path).suffix().toLower();
    Kind kind;
    // The suffixes count even where the database has no Markdown type; lowered above, so that
    // "NOTES.MD" passes as well.
    kind.isText = (isKnown(type) && isTextType(type)) || suffix == "md" || suffix == "markdown";
    kind.isPhoto =
        isKnown(type) && (type.inherits("image/jpeg") || type.inherits("image/heic") || type.inherits("image/heif"));
    return kind;
}

std::optional<std::string> textOf(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(bytes);
    // Bytes that aren't UTF-8 would otherwise come through as replacement characters, and a binary
    // file as text.
    if (decoder.hasError()) return std::nullopt;
    return text.toStdString();
}

ImageFile::Decoding pictureOf(const QByteArray& bytes) {
    return ImageFile::decode(bytesOf(bytes));
}

std::optional<ImageImportError> oversized(const QByteArray& firstBytes) {
    QBuffer buffer;
    buffer.setData(firstBytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    // The header alone: the pixels are not all there.
    const QSize size = QImageReader(&buffer).size();
    // None here means only that these bytes give no size, not that the picture fits.
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    return ImageImportError::tooLarge(size.width(), size.height());
}

std::optional<ImageFile::Decoding> pictureIn(const QMimeData& data) {
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull()) return image;
    }
    // Also reached when an image was announced but came out null. If no format holds a picture
    // either, the answer is a refusal, because none stands for data without any picture.
    auto picture = pictureIn(data.formats(), [&data](const QString& format) { return data.data(format); });
    if (!picture && data.hasImage()) return ImageImportError::unreadable();
    return picture;
}

std::optional<ImageFile::Decoding> pictureIn(const QStringList& formats,
                                             const std::function<QByteArray(const QString&)>& bytesIn) {
    std::optional<ImageFile::Decoding> refused;
    for (const QString& format : formats) {
        if (!format.startsWith("image/")) continue;
        ImageFile::Decoding decoded = pictureOf(bytesIn(format));
        if (std::holds_alternative<QImage>(decoded)) return decoded;
        const auto& refusal = std::get<ImageImportError>(decoded);
        // The first format that decodes wins, whatever was refused before it. Failing that, the
        // first refusal stands, except that a too large one replaces one of another kind:
        // unreadable, too large, unreadable ends as too large, which tells the user more.
        if (!refused || (refusal.kind() == ImageImportError::Kind::tooLarge &&
                         std::get<ImageImportError>(*refused).kind() != ImageImportError::Kind::tooLarge))
            refused = refusal;
    }
    return refused;
}

std::string refusalText(const ImageImportError& refusal, const std::string& name) {
    if (refusal.kind() == ImageImportError::Kind::tooLarge) return documentError(refusal).message();
    return name + " isn't an image or a text file.";
}

std::string stalledText(const std::string& name) {
    return name + " took too long to read.";
}

QStringList openPatterns() {
    QStringList patterns;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes())
        if (type.name().startsWith("image/") || isTextType(type)) patterns += type.globPatterns();
    // Added whatever the database knows, hence the removal of duplicates after it.
    patterns += {"*.md", "*.markdown"};
    patterns.removeDuplicates();
    return patterns;
}

} // namespace quillop::DocumentFile
