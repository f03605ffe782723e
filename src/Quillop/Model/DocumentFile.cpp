#include "Quillop/Model/DocumentFile.h"

#include "PrintRendering/ImageFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>

#include <span>

namespace quillop::DocumentFile {

namespace {

// A picture file that can't be mapped (a pipe, a special file) is read up to this much.
constexpr qint64 unmappedPictureLimit = 64 * 1024 * 1024;

std::optional<QImage> decoded(std::span<const std::uint8_t> bytes) {
    return ImageFile::image(bytes);
}

std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())};
}

bool isKnown(const QMimeType& type) {
    return type.isValid() && !type.isDefault();
}

} // namespace

Kind kind(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString suffix = QFileInfo(path).suffix().toLower();
    Kind kind;
    kind.isText = (isKnown(type) && (type.inherits("text/plain") || type.inherits("text/markdown"))) ||
                  suffix == "md" || suffix == "markdown";
    kind.isPhoto =
        isKnown(type) && (type.inherits("image/jpeg") || type.inherits("image/heic") || type.inherits("image/heif"));
    return kind;
}

std::optional<std::string> readText(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // One byte more than allowed tells a file that is too large, whatever its reported size.
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit || file.error() != QFileDevice::NoError) return std::nullopt;
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text.toStdString();
}

std::optional<QImage> readPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Mapped rather than read: a large file costs no copy, and the decoder bounds what it allocates.
    if (file.size() > 0)
        if (const uchar* mapped = file.map(0, file.size())) return decoded({mapped, std::size_t(file.size())});
    const QByteArray bytes = file.read(unmappedPictureLimit);
    return decoded(bytesOf(bytes));
}

std::optional<QImage> pictureIn(const QMimeData& data) {
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull()) return image;
    }
    for (const QString& format : data.formats())
        if (format.startsWith("image/"))
            if (auto picture = decoded(bytesOf(data.data(format)))) return picture;
    return std::nullopt;
}

QStringList openPatterns() {
    QStringList patterns;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes())
        if (type.name().startsWith("image/") || type.inherits("text/plain") || type.inherits("text/markdown"))
            patterns += type.globPatterns();
    patterns += {"*.md", "*.markdown"};
    patterns.removeDuplicates();
    return patterns;
}

} // namespace quillop::DocumentFile
