#pragma once

#include <QWidget>

class QCheckBox;

namespace quillop {

class AppModel;
class DropLoader;
class MarkdownEditor;
class MarkdownHelpButton;
class PageBar;
class PaperColumn;
class Segments;

// The Text page: the markdown editor with "Hide ticked items" and the markdown help under it, beside the paper
// column, which takes dropped files, pictures and texts. Its "Size" segments stand in the middle of the page's
// bar. Everything it shows is the model's: the text, the size, the checkbox and the rows.
class TextPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int leastEditorWidth = 260;

    TextPage(AppModel& model, PageBar& bar, QWidget* parent = nullptr);

    MarkdownEditor& editor() const { return *editor_; }
    QCheckBox& hideChecked() const { return *hideChecked_; }
    MarkdownHelpButton& help() const { return *help_; }
    Segments& sizes() const { return *sizes_; }
    PaperColumn& column() const { return *column_; }
    DropLoader& drops() const { return *drops_; }

private:
    AppModel& model_;
    MarkdownEditor* editor_;
    QCheckBox* hideChecked_;
    MarkdownHelpButton* help_;
    Segments* sizes_;
    PaperColumn* column_;
    DropLoader* drops_;
};

} // namespace quillop
