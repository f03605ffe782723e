#pragma once

#include "Quillop/MainWindow/WrappedText.h"

namespace quillop {

// The footnote under a settings section: plain text in the caption font and the secondary colour, wrapped over as
// many lines as it needs and never cut.
class Note final : public WrappedText {
    Q_OBJECT
public:
    explicit Note(const QString& text = {}, QWidget* parent = nullptr);
};

} // namespace quillop
