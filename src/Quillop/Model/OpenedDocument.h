#pragma once

#include "Runtime/Clock.h"

#include <QImage>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <variant>

namespace quillop {

// What a file that is opened, pasted or dropped holds, as the model takes it: a text for the Text page, a picture
// for the Image page, or why neither.
struct OpenedDocument {
    struct Text {
        std::string text;
    };
    struct Picture {
        QImage picture;
        // JPEG, HEIC or HEIF by its name.
        bool photo = false;
    };
    struct Refused {
        // What the status line says; none for a text file that is too large or not UTF-8, which is refused without
        // a word.
        std::optional<std::string> message;
    };

    // The file's last path component.
    std::string name;
    std::variant<Text, Picture, Refused> content;

    // Reads the file on a thread that nothing waits for and decodes a picture on the work pool, so that neither a
    // file that never ends its reading nor a large picture holds the window up; resumes on the calling thread.
    static QCoro::Task<OpenedDocument> open(Clock& clock, QUrl url);
};

} // namespace quillop
