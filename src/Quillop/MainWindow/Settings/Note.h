#pragma once

#include <QLabel>

namespace quillop {

// The footnote under a settings section: plain text in the caption font and the secondary colour, wrapped over as
// many lines as it needs and never cut.
class Note final : public QLabel {
    Q_OBJECT
public:
    explicit Note(const QString& text = {}, QWidget* parent = nullptr);
};

} // namespace quillop
