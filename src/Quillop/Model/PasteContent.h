#pragma once

#include "PrintRendering/ImageFile.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <string>

class QMimeData;

namespace quillop {

// What a paste found, in the order a paste takes it: the first local file, else a picture (or why the one offered
// was refused), else a text.
struct PasteContent {
    std::optional<QUrl> file;
    std::optional<ImageFile::Decoding> picture;
    QString text;

    // What a clipboard that Qt reads holds (the application's own, or any off X11); a picture in it is decoded
    // here.
    static PasteContent of(const QMimeData& data);
};

// The first local file among `urls`.
std::optional<QUrl> firstLocalFile(const QList<QUrl>& urls);

// Why a paste has nothing to take.
enum class PasteFailure {
    // The clipboard's owner fell silent before the paste had what it takes.
    unanswered,
    // It went on sending past the paste's bound in time.
    tooSlow,
    // It offered more bytes than a paste takes.
    tooLarge,
};

// What the status line says of it.
std::string pasteFailureText(PasteFailure failure);

} // namespace quillop
