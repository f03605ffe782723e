#pragma once

#include <QPlainTextEdit>

namespace quillop {

class AppModel;

// The Text page's editor: plain, monospaced text bound to the model's markdown. Every edit is written to the
// model at once; the model's echo of that edit finds the editor holding the text already and changes nothing, so
// the cursor, the selection and the undo history stay. Only a text set from elsewhere (a drop, a paste, an opened
// file) replaces what the editor shows.
class MarkdownEditor final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MarkdownEditor(AppModel& model, QWidget* parent = nullptr);

    // The text as the model takes it: exactly what was typed, line breaks as "\n".
    QString text() const;

private:
    void showModel();

    AppModel& model_;
    // The editor is being given the model's text: that is no edit of the user's.
    bool showing_ = false;
};

} // namespace quillop
