#pragma once

#include <QWidget>

class QAbstractButton;

namespace quillop {

class AppModel;
class MessageText;

// The Image page without a picture: a large picture symbol, "No Picture", how to bring one in, the buttons
// that do it, and under them the status line, which says why a file, paste or drop was refused.
class PicturePlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit PicturePlaceholder(AppModel& model, QWidget* parent = nullptr);

    QAbstractButton& choose() const { return *choose_; }
    QAbstractButton& paste() const { return *paste_; }
    MessageText& message() const { return *message_; }

private:
    QAbstractButton* choose_;
    QAbstractButton* paste_;
    MessageText* message_;
};

} // namespace quillop
