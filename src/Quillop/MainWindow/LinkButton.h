#pragma once

#include <QAbstractButton>

namespace quillop {

// A button that reads as a link: its text in the accent colour, underlined under the pointer.
class LinkButton final : public QAbstractButton {
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

} // namespace quillop
