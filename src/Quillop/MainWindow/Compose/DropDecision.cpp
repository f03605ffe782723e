#include "Quillop/MainWindow/Compose/DropDecision.h"

#include "Quillop/Model/DocumentFile.h"

#include <QMimeData>

#include <algorithm>

namespace quillop {

namespace {
// A picture of Qt's own or of any image type, decoded or not.
bool carriesPicture(const QMimeData& data) {
    if (data.hasImage()) return true;
    const QStringList formats = data.formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString& format) { return format.startsWith("image/"); });
}
} // namespace

bool carriesDroppable(const QMimeData& data) {
    return data.hasUrls() || carriesPicture(data) || data.hasText();
}

DropDecision decideDrop(const QMimeData& data) {
    if (const QList<QUrl> urls = data.urls(); !urls.isEmpty()) {
        const QUrl& first = urls.front();
        if (first.isLocalFile()) return {DropDecision::OpenFile{first}};
        return {DropDecision::Ignore{}};
    }
    if (carriesPicture(data)) {
        auto picture = DocumentFile::pictureIn(data);
        if (!picture) return {DropDecision::Ignore{}};
        if (const auto* refusal = std::get_if<ImageImportError>(&*picture)) {
            // A picture that does not decode is dropped without a word.
            if (refusal->kind() != ImageImportError::Kind::tooLarge) return {DropDecision::Ignore{}};
            return {DropDecision::Refuse{DocumentFile::refusalText(*refusal, droppedPictureName)}};
        }
        return {DropDecision::LoadPicture{std::get<QImage>(std::move(*picture))}};
    }
    if (data.hasText()) {
        const QString text = data.text();
        if (text.isEmpty()) return {DropDecision::Ignore{}};
        return {DropDecision::SetText{text}};
    }
    // A list of URLs that holds none is no item at all.
    if (data.hasUrls()) return {DropDecision::Ignore{}};
    return {DropDecision::Decline{}};
}

} // namespace quillop
