#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace quillop {

// Plain text that wraps at word boundaries to the width it is given, up to a number of lines; when there is
// more, the last line ends in an ellipsis. Without a limit it takes as many lines as the text needs and is never
// cut. Never rich text, whatever the text holds.
class WrappedText : public QWidget {
    Q_OBJECT
public:
    static constexpr int noLimit = 0;

    explicit WrappedText(int maxLines, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    const QColor& color() const { return color_; }
    // The lines shown at a width, the last one elided when the text runs on.
    QStringList lines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    int maxLines_;
    QColor color_;
};

} // namespace quillop
