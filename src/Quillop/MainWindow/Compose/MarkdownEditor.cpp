#include "Quillop/MainWindow/Compose/MarkdownEditor.h"

#include "Quillop/MainWindow/Compose/Monospaced.h"
#include "Quillop/Model/AppModel.h"

namespace quillop {

MarkdownEditor::MarkdownEditor(AppModel& model, QWidget* parent) : QPlainTextEdit(parent), model_(model) {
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

    showModel();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_) model_.setMarkdown(text().toStdString());
    });
    connect(&model_, &AppModel::markdownChanged, this, [this] { showModel(); });
}

QString MarkdownEditor::text() const {
    // The document's raw text keeps what plain text would change (no-break spaces become blanks there); only
    // its paragraph separators are line breaks.
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

void MarkdownEditor::showModel() {
    const QString markdown = QString::fromStdString(model_.markdown());
    if (markdown == text()) return;
    showing_ = true;
    setPlainText(markdown);
    showing_ = false;
}

} // namespace quillop
