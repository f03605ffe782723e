#pragma once

#include <QTextDocument>

#include <cstddef>
#include <string>
#include <vector>

namespace quillop {

class AppModel;

// The Text page's text as its editor edits it, with the history of the edits. There is one for the model's
// whole life, so that the editor of a Text page made anew finds the edits made before it, and a text that an
// opened file, a paste or a drop puts in place of the typed one is one more edit that Ctrl+Z takes back.
//
// Every edit goes to the model as typing (AppModel::typeMarkdown), as the change of the bytes of the blocks it
// touched, so that a key costs the same in a long text as in a short one; the model's echo of it changes nothing
// here, so the cursor, the selection and the undo history stay. Only a text set from elsewhere replaces the document's,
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
    // text() in UTF-8, made in one piece (in the memory of `bytes`), with where in it each block starts.
    std::string markdown(std::vector<std::size_t>& blockStarts, std::string bytes = {}) const;
    // The document's text has changed from `position` on, `removed` characters replaced by `added`.
    void edited(int position, int removed, int added);
    // The whole text goes to the model.
    void typeAll();
    void showModel();
    // Takes the model's text as the one the document shows, if it is; from here on, edits go to it as changes.
    void follow(std::string shown, std::vector<std::size_t> blockStarts);

    AppModel& model_;
    // The document is being given the model's text, or the model is being given the document's: neither is an
    // edit of the other's.
    bool showing_ = false;
    bool typing_ = false;
    // The model's text is the document's in UTF-8, and each block starts in it where blockStarts_ says (one for
    // each block), so that an edit changes only the bytes of the blocks it touched. Not so while the model keeps a
    // text the document shows otherwise (its "\r\n" as one line break, say): the next edit sends it whole.
    bool following_ = false;
    std::vector<std::size_t> blockStarts_;
    // The document's characterCount() that blockStarts_ is of.
    int characters_ = 0;
};

} // namespace quillop
