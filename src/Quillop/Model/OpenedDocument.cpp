#include "Quillop/Model/OpenedDocument.h"

#include "Quillop/Model/DocumentFile.h"
#include "Quillop/Model/FileRead.h"
#include "Runtime/OffThread.h"

#include <QDir>
#include <QFileInfo>

namespace quillop {

// Named rather than anonymous: the opening coroutine's frame holds it.
namespace opening {

// Decodes a picture file's bytes, on the work pool.
struct DecodePicture {
    QByteArray bytes;
    ImageFile::Decoding operator()() const { return DocumentFile::pictureOf(bytes); }
};

// The picture, decoded on the work pool; made outside the coroutine, which awaits it whole.
OffThread<DecodePicture> decodedOffThread(QByteArray bytes) {
    return OffThread<DecodePicture>(DecodePicture{std::move(bytes)});
}

} // namespace opening

namespace {

OpenedDocument::Refused refusedAs(const ImageImportError& refusal, const std::string& name) {
    return {DocumentFile::refusalText(refusal, name)};
}

} // namespace

QCoro::Task<OpenedDocument> OpenedDocument::open(Clock& clock, QUrl url) {
    const QString path = url.toLocalFile();
    QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    if (name.isEmpty()) name = url.fileName();
    OpenedDocument opened{name.toStdString(), Refused{}};
    const DocumentFile::Kind kind = DocumentFile::kind(path);
    const qint64 limit = kind.isText ? DocumentFile::textFileLimit : DocumentFile::pictureFileLimit;
    FileRead::Result read = co_await FileRead::read(clock, FileRead::regularFile(path, limit));

    if (const auto* failure = std::get_if<FileRead::Failure>(&read)) {
        if (*failure == FileRead::Failure::stalled) opened.content = Refused{DocumentFile::stalledText(opened.name)};
        // A text file that can't be read is refused without a word, as one that isn't UTF-8; a FIFO or a device
        // never is a text file.
        else if (!kind.isText || *failure == FileRead::Failure::notRegular)
            opened.content = refusedAs(ImageImportError::unreadable(), opened.name);
        co_return opened;
    }
    FileRead::Bytes file = std::get<FileRead::Bytes>(std::move(read));
    if (kind.isText) {
        // Too large to lay out, or not UTF-8: refused without a word.
        std::optional<std::string> text = file.cut ? std::nullopt : DocumentFile::textOf(file.bytes);
        if (text) opened.content = Text{std::move(*text)};
        co_return opened;
    }
    if (file.cut) {
        opened.content =
            refusedAs(DocumentFile::oversized(file.bytes).value_or(ImageImportError::unreadable()), opened.name);
        co_return opened;
    }
    ImageFile::Decoding picture = co_await opening::decodedOffThread(std::move(file.bytes));
    if (auto* decoded = std::get_if<QImage>(&picture))
        opened.content = Picture{std::move(*decoded), kind.isPhoto};
    else
        opened.content = refusedAs(std::get<ImageImportError>(picture), opened.name);
    co_return opened;
}

} // namespace quillop
