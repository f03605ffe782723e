#pragma once

#include <QImage>
#include <QString>
#include <QUrl>

#include <string>
#include <variant>

class QMimeData;

namespace quillop {

// What a drop onto a compose page does, decided from what the drag carries alone. Of several dropped items only
// the first counts, and a file wins over its contents: a file, else a picture, else a text.
struct DropDecision {
    // Nothing a page takes: the drag is refused and slides back.
    struct Decline {
        bool operator==(const Decline&) const = default;
    };
    // Taken, to no effect: a link to something that is not a file, an empty text, a picture that won't decode.
    struct Ignore {
        bool operator==(const Ignore&) const = default;
    };
    struct OpenFile {
        QUrl url;
        bool operator==(const OpenFile&) const = default;
    };
    struct LoadPicture {
        QImage picture;
        bool operator==(const LoadPicture&) const = default;
    };
    struct SetText {
        QString text;
        bool operator==(const SetText&) const = default;
    };
    // Taken, but the picture it carries is too large: the status line says so.
    struct Refuse {
        std::string message;
        bool operator==(const Refuse&) const = default;
    };

    std::variant<Decline, Ignore, OpenFile, LoadPicture, SetText, Refuse> action;

    bool accepted() const { return !std::holds_alternative<Decline>(action); }
    bool operator==(const DropDecision&) const = default;
};

// Whether a drag carries anything a page takes (a URL, a picture or a text): while it does, the region it hovers
// is outlined. Cheap: reads what the drag offers, decodes nothing.
bool carriesDroppable(const QMimeData& data);
DropDecision decideDrop(const QMimeData& data);

// The name a dropped picture that came without a file goes by.
inline constexpr const char* droppedPictureName = "Dropped image";

} // namespace quillop
