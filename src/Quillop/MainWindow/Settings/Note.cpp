#include "Quillop/MainWindow/Settings/Note.h"

#include "Quillop/MainWindow/WindowStyle.h"

namespace quillop {

Note::Note(const QString& text, QWidget* parent) : WrappedText(noLimit, parent) {
    setFont(WindowStyle::font(WindowStyle::Text::caption, font()));
    setColor(WindowStyle::secondary(palette()));
    // Takes the width it is given and, through its height for that width, the height its wrapped lines need.
    setText(text);
}

} // namespace quillop
