#pragma once

#include <QLabel>

namespace quillop {

// Plain text that wraps inside a form row. A wrapping label asks for the height of its text wrapped at a guessed
// width, which a form row gives it even when the text takes one line at the row's real width; this one asks for
// the height of its text at the width it was given.
class WrappingLabel final : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace quillop
