#include "Quillop/MainWindow/Compose/EditorDocument.h"

#include "Quillop/Model/AppModel.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>

namespace quillop {

EditorDocument& EditorDocument::of(AppModel& model) {
    if (auto* made = model.findChild<EditorDocument*>(QString(), Qt::FindDirectChildrenOnly)) return *made;
    return *new EditorDocument(model);
}

EditorDocument::EditorDocument(AppModel& model) : QTextDocument(&model), model_(model) {
    // The plain-text editor lays out only documents of its own kind of layout.
    setDocumentLayout(new QPlainTextDocumentLayout(this));
    // The text it starts with is no edit to take back.
    showing_ = true;
    setPlainText(QString::fromStdString(model_.markdown()));
    showing_ = false;
    connect(this, &QTextDocument::contentsChanged, this, [this] {
        if (showing_) return;
        typing_ = true;
        model_.typeMarkdown(text().toStdString());
        typing_ = false;
    });
    connect(&model_, &AppModel::markdownChanged, this, [this] {
        if (!typing_) showModel();
    });
}

QString EditorDocument::text() const {
    // The raw text keeps what plain text would change (no-break spaces become blanks there); only its paragraph
    // separators are line breaks.
    QString raw = toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

void EditorDocument::showModel() {
    const QString markdown = QString::fromStdString(model_.markdown());
    if (markdown == text()) return;
    // One edit, so that Ctrl+Z brings back the text it replaced.
    showing_ = true;
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(markdown);
    cursor.endEditBlock();
    showing_ = false;
}

} // namespace quillop
