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

// Asks for the text that `questions` chose, if any, into `read`; false when the owner fell silent.
bool askText(Owner& owner, const Questions& questions, Instant answerBy, Read& read) {
    if (!questions.text) return true;
    X11Selection::Answer text = owner.value(*questions.text, answerBy);
    if (text.kind == Kind::silent) return false;
    if (text.kind == Kind::given) read.text = textOf(*questions.text, std::move(text.bytes));
    return true;
}

const Read unanswered{false, {}, {}, {}};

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

bool holdsLocalFile(const QByteArray& uriList) {
    QMimeData data;
    data.setData("text/uri-list", uriList);
    const QList<QUrl> urls = data.urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

Read read(Owner& owner, Instant answerBy) {
    const std::optional<QList<QByteArray>> offered = owner.types(answerBy);
    if (!offered) return unanswered;
    const Questions questions = questionsFor(*offered);
    Read read;

    if (questions.files) {
        X11Selection::Answer list = owner.value("text/uri-list", answerBy);
        if (list.kind == Kind::silent) return unanswered;
        read.uriList = std::move(list.bytes);
        if (holdsLocalFile(read.uriList)) return read;
    }

    // Once the owner fell silent, the deadline has passed or it stopped in the middle of a picture: no more
    // questions.
    bool silent = false;
    QStringList pictures;
    for (const QByteArray& type : questions.pictures) pictures += QString::fromLatin1(type);
    read.picture = DocumentFile::pictureIn(pictures, [&](const QString& type) {
        if (silent) return QByteArray();
        X11Selection::Answer picture = owner.value(type.toLatin1(), answerBy);
        silent = picture.kind == Kind::silent;
        return std::move(picture.bytes);
    });
    if (read.picture && std::holds_alternative<QImage>(*read.picture)) return read;
    if (silent) return unanswered;
    if (read.picture) return read;

    if (!askText(owner, questions, answerBy, read)) return unanswered;
    return read;
}

Read readText(Owner& owner, Instant answerBy) {
    const std::optional<QList<QByteArray>> offered = owner.types(answerBy);
    if (!offered) return unanswered;
    Read read;
    if (!askText(owner, questionsFor(*offered), answerBy, read)) return unanswered;
    return read;
}

} // namespace quillop::ClipboardOffer
