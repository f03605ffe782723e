#include "Quillop/MainWindow/Compose/DropDecision.h"

#include <QMimeData>

namespace quillop {

bool carriesDroppable(const QMimeData& data) {
    return data.hasUrls() || data.hasImage() || data.hasText();
}

DropDecision decideDrop(const QMimeData& data) {
    if (const QList<QUrl> urls = data.urls(); !urls.isEmpty()) {
        const QUrl& first = urls.front();
        if (first.isLocalFile()) return {DropDecision::OpenFile{first}};
        return {DropDecision::Ignore{}};
    }
    if (data.hasImage()) {
        const QImage picture = qvariant_cast<QImage>(data.imageData());
        if (picture.isNull()) return {DropDecision::Ignore{}};
        return {DropDecision::LoadPicture{picture}};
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
