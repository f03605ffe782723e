#pragma once

#include <QWidget>

class QAbstractButton;

namespace quillop {

class AppModel;

// The Image page without a picture: a large picture symbol, "No Picture", how to bring one in, and the buttons
// that do it.
class PicturePlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit PicturePlaceholder(AppModel& model, QWidget* parent = nullptr);

    QAbstractButton& choose() const { return *choose_; }
    QAbstractButton& paste() const { return *paste_; }

private:
    QAbstractButton* choose_;
    QAbstractButton* paste_;
};

// What the Image page's "Paste" buttons do: the clipboard's file, picture or text, whatever it is; nothing when
// it holds none of them.
void pasteClipboard(AppModel& model);

} // namespace quillop
