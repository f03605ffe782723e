#include "Quillop/MainWindow/Compose/MarkdownEditor.h"

#include "Quillop/MainWindow/Compose/ClipboardPaste.h"
#include "Quillop/MainWindow/Compose/EditorDocument.h"
#include "Quillop/MainWindow/Compose/Monospaced.h"
#include "Quillop/Model/AppModel.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTextDocumentFragment>

#include <algorithm>

namespace quillop {

PastePlace::PastePlace(const QTextCursor& cursor) : from_(cursor.document()), to_(cursor.document()) {
    from_.setPosition(cursor.selectionStart());
    to_.setPosition(cursor.selectionEnd());
    to_.setKeepPositionOnInsert(true);
}

void PastePlace::insert(const QString& text) const {
    QTextCursor at(to_.document());
    at.setPosition(std::min(from_.position(), to_.position()));
    at.setPosition(to_.position(), QTextCursor::KeepAnchor);
    // As QPlainTextEdit pastes plain text: the selection and the text in one edit block.
    at.insertFragment(QTextDocumentFragment::fromPlainText(text));
}

MarkdownEditor::MarkdownEditor(AppModel& model, QWidget* parent) : QPlainTextEdit(parent), model_(model) {
    setDocument(&EditorDocument::of(model));
    setAccessibleName(QStringLiteral("Text"));
    setFont(monospaced(13, font()));
    // The column's background shows through: no frame and no background of the editor's own.
    setFrameShape(QFrame::NoFrame);
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // A list is typed one item a line: lines wrap at the edge rather than scroll out of sight.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(false);
}

QString MarkdownEditor::text() const {
    return static_cast<const EditorDocument*>(document())->text();
}

std::optional<QClipboard::Mode> MarkdownEditor::clipboardOf(const QMimeData* source) {
    QClipboard& clipboard = *QGuiApplication::clipboard();
    if (source == nullptr) return std::nullopt;
    if (source == clipboard.mimeData(QClipboard::Clipboard)) return QClipboard::Clipboard;
    if (clipboard.supportsSelection() && source == clipboard.mimeData(QClipboard::Selection))
        return QClipboard::Selection;
    return std::nullopt;
}

bool MarkdownEditor::canInsertFromMimeData(const QMimeData* source) const {
    // Another program's clipboard is taken to hold something to paste rather than asked while its menu waits.
    if (const auto mode = clipboardOf(source)) {
        const SelectionHolder holder = holderOf(*mode);
        if (holder != SelectionHolder::qt) return holder == SelectionHolder::otherProgram;
    }
    return QPlainTextEdit::canInsertFromMimeData(source);
}

void MarkdownEditor::insertFromMimeData(const QMimeData* source) {
    // Not the application's own on X11: another program's is read off the main thread, and with no program holding
    // it there is nothing to paste (Qt 6.4's own paste would read past the end of its empty list of types).
    if (const auto mode = clipboardOf(source); mode && holderOf(*mode) != SelectionHolder::qt) {
        pasteLater(*mode);
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void MarkdownEditor::pasteLater(QClipboard::Mode mode) {
    // The read belongs to the document, which outlives the page: the text lands, or the owner's silence is said,
    // wherever the user went meanwhile.
    QTextDocument& text = *document();
    // A newer paste replaces one still being read.
    for (ClipboardRead* read : text.findChildren<ClipboardRead*>(QString(), Qt::FindDirectChildrenOnly)) read->cancel();
    const std::uint64_t paste = model_.beginPaste();
    ClipboardRead::start(text, model_.clock(), mode, ClipboardOffer::readText,
                         [place = PastePlace(textCursor()), model = &model_, editor = QPointer<MarkdownEditor>(this),
                          paste](ClipboardOffer::Read read) {
                             if (read.failure) {
                                 model->pasteFailed(paste, *read.failure);
                                 return;
                             }
                             if (!model->isLatestPaste(paste)) return;
                             model->setMessage(std::nullopt);
                             if (read.text) place.insert(*read.text);
                             if (editor) editor->ensureCursorVisible();
                         });
}

} // namespace quillop
