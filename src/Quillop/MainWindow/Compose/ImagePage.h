#pragma once

#include <QWidget>

class QToolButton;

namespace quillop {

class AppModel;
class DropLoader;
class ImageForm;
class PageBar;
class PaperColumn;
class PicturePlaceholder;

// The Image page: with a picture, the form that prepares it beside the paper column; without one, a placeholder
// that says how to bring one in. A drop anywhere on the page is taken, in either layout. The bar holds "Choose…"
// and "Paste". Everything it shows is the model's composition.
class ImagePage final : public QWidget {
    Q_OBJECT
public:
    ImagePage(AppModel& model, PageBar& bar, QWidget* parent = nullptr);

    // The layout shown: one of them is none.
    ImageForm* form() const { return form_; }
    PaperColumn* column() const { return column_; }
    PicturePlaceholder* placeholder() const { return placeholder_; }
    DropLoader& drops() const { return *drops_; }
    QToolButton& choose() const { return *choose_; }
    QToolButton& paste() const { return *paste_; }

private:
    void showComposition();

    AppModel& model_;
    QWidget* content_ = nullptr;
    ImageForm* form_ = nullptr;
    PaperColumn* column_ = nullptr;
    PicturePlaceholder* placeholder_ = nullptr;
    DropLoader* drops_;
    QToolButton* choose_;
    QToolButton* paste_;
};

} // namespace quillop
