#include "Quillop/MainWindow/Settings/Note.h"

#include "Quillop/MainWindow/Settings/SettingsLook.h"

namespace quillop {

Note::Note(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(SettingsLook::captionFont(font()));
    SettingsLook::setTextColor(*this, SettingsLook::secondaryColor(palette()));
    // Takes the width it is given and, through its height for that width, the height its wrapped lines need.
    setText(text);
}

} // namespace quillop
