#pragma once

#include "PrintRendering/ImageFile.h"
#include "Quillop/MainWindow/Compose/X11Selection.h"
#include "Quillop/Model/PasteContent.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace quillop {

// What a paste asks of another program that holds the clipboard, and what it makes of the answers: the types it
// offers, then its file list, else its picture, else its text, the order in which a paste takes them. Every
// question of one paste waits for its answer until one deadline, so that an owner that never answers costs the
// paste that bound once, not once a question. Blocking: run on a thread of its own.
namespace ClipboardOffer {

using Instant = X11Selection::Instant;

// How long after "Paste" the owner may take to answer all the paste's questions.
inline constexpr std::chrono::milliseconds answerLimit{5000};
// How long a paste may take in all, however promptly the pieces of a large value come.
inline constexpr std::chrono::seconds pasteLimit{30};

// What a paste asks for, among the types offered, in the order it asks.
struct Questions {
    // The file list ("text/uri-list"): a local file in it is what the paste takes.
    bool files = false;
    // The picture types, in the order offered: the first that decodes is taken.
    QList<QByteArray> pictures;
    // The one text type asked for: UTF-8 where offered, else Latin-1 ("STRING"); none when no text is offered.
    std::optional<QByteArray> text;
    bool operator==(const Questions&) const = default;
};
Questions questionsFor(const QList<QByteArray>& offered);

// The clipboard's owner, asked blocking; every answer is due by `answerBy`.
class Owner {
public:
    virtual ~Owner() = default;
    // The types it offers (its answer to "TARGETS"); none when it fell silent.
    virtual std::optional<QList<QByteArray>> types(Instant answerBy) = 0;
    virtual X11Selection::Answer value(const QByteArray& type, Instant answerBy) = 0;
};

// What a paste read, for the model on the main thread.
struct Read {
    // Why the paste has nothing: the owner fell silent before the paste had what it takes, or offered more than a
    // paste takes; none when it answered.
    std::optional<PasteFailure> failure;
    // The file list as offered; empty when none was.
    QByteArray uriList;
    // A picture, or why the one offered was refused (too large, or no picture); none when the file list held a
    // local file, or no picture was offered.
    std::optional<ImageFile::Decoding> picture;
    // The text, when a picture was not taken.
    std::optional<QString> text;
};

// Asks `owner` what a paste needs, in order, each answer due by `answerBy`, and stops at the first that the paste
// takes. Pictures are decoded here, off the main thread.
Read read(Owner& owner, Instant answerBy);

// Asks `owner` only for its text, as a paste into a text editor takes it: the types, then the one text type that
// questionsFor chooses, each answer due by `answerBy`. The read holds no text when none is offered.
Read readText(Owner& owner, Instant answerBy);

// The first local file of a file list: the paste takes it.
std::optional<QUrl> localFileIn(const QByteArray& uriList);

} // namespace ClipboardOffer

} // namespace quillop
