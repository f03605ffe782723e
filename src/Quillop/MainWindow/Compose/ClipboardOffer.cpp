#include "Quillop/MainWindow/Compose/ClipboardOffer.h"

#include "Quillop/Model/DocumentFile.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <array>

namespace quillop::ClipboardOffer {

namespace {

using Kind = X11Selection::Answer::Kind;

// The text types a paste reads, the one it prefers first: UTF-8 carries every character; "STRING" is Latin-1.
const std::array<QByteArray, 4> textTypes{"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"};

QString textOf(const QByteArray& type, QByteArray bytes) {
    // Some owners end their text with a NUL, which is no part of it.
    if (bytes.endsWith('\0')) bytes.chop(1);
    return type == "STRING" ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

// Why an answer leaves the paste nothing: the owner fell silent, or offered more than a paste takes.
std::optional<PasteFailure> failureOf(const X11Selection::Answer& answer) {
    if (answer.kind == Kind::silent) return PasteFailure::unanswered;
    if (answer.kind == Kind::tooLarge) return PasteFailure::tooLarge;
    return std::nullopt;
}

Read failed(PasteFailure failure) {
    return Read{failure, {}, {}, {}};
}

// Asks for the text that `questions` chose, if any, into `read`; why not, when the answer leaves nothing.
std::optional<PasteFailure> askText(Owner& owner, const Questions& questions, Instant answerBy, Read& read) {
    if (!questions.text) return std::nullopt;
    X11Selection::Answer text = owner.value(*questions.text, answerBy);
    if (const auto failure = failureOf(text)) return failure;
    if (text.kind == Kind::given) read.text = textOf(*questions.text, std::move(text.bytes));
    return std::nullopt;
}

} // namespace

Questions questionsFor(const QList<QByteArray>& offered) {
    Questions questions;
    questions.files = offered.contains("text/uri-list");
    for (const QByteArray& type : offered)
        if (type.startsWith("image/") && !questions.pictures.contains(type)) questions.pictures += type;
    const auto text = std::find_if(textTypes.begin(), textTypes.end(),
                                   [&](const QByteArray& type) { return offered.contains(type); });
    if (text != textTypes.end()) questions.text = *text;
    return questions;
}

std::optional<QUrl> localFileIn(const QByteArray& uriList) {
    QMimeData data;
    data.setData("text/uri-list", uriList);
    return firstLocalFile(data.urls());
}

Read read(Owner& owner, Instant answerBy) {
    const std::optional<QList<QByteArray>> offered = owner.types(answerBy);
    if (!offered) return failed(PasteFailure::unanswered);
    const Questions questions = questionsFor(*offered);
    Read read;

    if (questions.files) {
        X11Selection::Answer list = owner.value("text/uri-list", answerBy);
        if (const auto failure = failureOf(list)) return failed(*failure);
        read.uriList = std::move(list.bytes);
        if (localFileIn(read.uriList)) return read;
    }

    // Once the owner fell silent (the deadline has passed, or it stopped in the middle of a picture) or offered
    // more than a paste takes: no more questions.
    std::optional<X11Selection::Answer> stopped;
    QStringList pictures;
    for (const QByteArray& type : questions.pictures) pictures += QString::fromLatin1(type);
    read.picture = DocumentFile::pictureIn(pictures, [&](const QString& type) {
        if (stopped) return QByteArray();
        X11Selection::Answer picture = owner.value(type.toLatin1(), answerBy);
        if (!failureOf(picture)) return std::move(picture.bytes);
        stopped = std::move(picture);
        return QByteArray();
    });
    if (read.picture && std::holds_alternative<QImage>(*read.picture)) return read;
    if (stopped && stopped->kind == Kind::silent) return failed(PasteFailure::unanswered);
    if (stopped) {
        // Its first bytes may still say how large a picture it is.
        const auto refusal = DocumentFile::oversized(stopped->bytes);
        if (!refusal) return failed(PasteFailure::tooLarge);
        read.picture = *refusal;
        return read;
    }
    if (read.picture && std::get<ImageImportError>(*read.picture).kind() == ImageImportError::Kind::tooLarge)
        return read;

    if (const auto failure = askText(owner, questions, answerBy, read)) return failed(*failure);
    return read;
}

Read readText(Owner& owner, Instant answerBy) {
    const std::optional<QList<QByteArray>> offered = owner.types(answerBy);
    if (!offered) return failed(PasteFailure::unanswered);
    Read read;
    if (const auto failure = askText(owner, questionsFor(*offered), answerBy, read)) return failed(*failure);
    return read;
}

} // namespace quillop::ClipboardOffer
