#pragma once

#include <QPlainTextEdit>

namespace quillop {

class AppModel;

// The Text page's editor: plain, monospaced text bound to the model's markdown through the model's one editing
// document (EditorDocument), which outlives the page: every edit goes to the model at once, the model's echo
// changes nothing (cursor, selection and undo history stay), and a text set from elsewhere (a drop, a paste, an
// opened file) replaces what the editor shows as one edit that Ctrl+Z takes back.
class MarkdownEditor final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MarkdownEditor(AppModel& model, QWidget* parent = nullptr);

    // The text as the model takes it: exactly what was typed, line breaks as "\n".
    QString text() const;
};

} // namespace quillop
