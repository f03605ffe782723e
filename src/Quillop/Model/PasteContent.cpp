/*
 * Sorts what a paste offers into file, picture and text, and words the reasons why a paste fails.
 */
#include "Quillop/Model/PasteContent.h"

#include "Quillop/Model/DocumentFile.h"

#include <QMimeData>

#include <algorithm>

namespace quillop {

PasteContent PasteContent::of(const QMimeData& data) {
    PasteContent content;
    content.file = firstLocalFile(data.urls());
    // A file ends the search, so no picture is decoded in vain.
    if (content.file) return content;
    content.picture = DocumentFile::pictureIn(data);
    // Filled even beside a picture or its refusal; the reader keeps the order.
    if (data.hasText()) content.text = data.text();
    return content;
}

std::optional<QUrl> firstLocalFile(const QList<QUrl>& urls) {
    const auto local = std::find_if(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
    if (local == urls.end()) return std::nullopt;
    return *local;
}

std::string pasteFailureText(PasteFailure failure) {
    switch (failure) {
    case PasteFailure::unanswered:
        return "The clipboard's owner didn't answer.";
    case PasteFailure::tooSlow:
        return "The clipboard's owner took too long.";
    case PasteFailure::tooLarge:
        return "The clipboard holds too much to paste.";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace quillop
