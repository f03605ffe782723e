#pragma once

#include <QWidget>

namespace quillop {

// A short number beside a slider: drawn at the trailing edge of a fixed frame with every digit in a cell of the
// same width, so that the text keeps still while the number changes. A double click on it asks for a reset.
class ValueText final : public QWidget {
    Q_OBJECT
public:
    // `least` is the width the frame has at the least; it widens for `widest`, the longest text it will show.
    ValueText(int least, const QString& widest, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The width of one digit's cell: the widest digit of the font.
    int digitWidth() const;
    int textWidth(const QString& text) const;

    int least_;
    QString widest_;
    QString text_;
};

} // namespace quillop
