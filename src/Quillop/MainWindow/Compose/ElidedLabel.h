#pragma once

#include <QWidget>

namespace quillop {

// One line of plain text that, when it is wider than its room, keeps its beginning and its end with an ellipsis in
// the middle. It asks for the width of the whole text and takes less.
class ElidedLabel final : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // The text as it stands at the present width.
    QString shown() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace quillop
