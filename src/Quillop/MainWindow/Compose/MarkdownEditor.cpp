#include "Quillop/MainWindow/Compose/MarkdownEditor.h"

#include "Quillop/MainWindow/Compose/EditorDocument.h"
#include "Quillop/MainWindow/Compose/Monospaced.h"

namespace quillop {

MarkdownEditor::MarkdownEditor(AppModel& model, QWidget* parent) : QPlainTextEdit(parent) {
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

} // namespace quillop
