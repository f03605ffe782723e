#pragma once

#include <QTextDocument>

#include <string>

namespace quillop {

class AppModel;

// The Text page's text as its editor edits it, with the history of the edits. There is one for the model's
// whole life, so that the editor of a Text page made anew finds the edits made before it, and a text that an
// opened file, a paste or a drop puts in place of the typed one is one more edit that Ctrl+Z takes back.
//
// Every edit goes to the model as typing (AppModel::typeMarkdown); the model's echo of it changes nothing here,
// so the cursor, the selection and the undo history stay. Only a text set from elsewhere replaces the document's,
// as one edit.
class EditorDocument final : public QTextDocument {
    Q_OBJECT
public:
    // The model's document, made on first use and owned by the model.
    static EditorDocument& of(AppModel& model);

    // The text as the model takes it: exactly what was typed, line breaks as "\n".
    QString text() const;

private:
    explicit EditorDocument(AppModel& model);
    // text() in UTF-8, made in one piece.
    std::string markdown() const;
    void showModel();

    AppModel& model_;
    // The document is being given the model's text, or the model is being given the document's: neither is an
    // edit of the other's.
    bool showing_ = false;
    bool typing_ = false;
};

} // namespace quillop
